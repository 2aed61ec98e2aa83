/*
 * Checks the service answer reader and its capture buffer with table-driven cases. Lines drains
 * ReadAnswerLine into a vector, so each answer string maps to the exact lines a parser would see,
 * including the end at a NUL byte and the 512-byte line cap. Field reads and tag expectations are
 * shown to take one line per call, whether they succeed or fail. A reader given an enabled
 * DebugCapture adds a marker each time a tag search runs past the end. LeadingNumber and the
 * capture's size limit are tested on their own.
 */
#include "service/document_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/debug_capture.h"

namespace {

using namespace std::string_literals;

// Reads until ReadAnswerLine returns false; each view is copied into a std::string at once, before
// the next read replaces it.
std::vector<std::string> Lines(std::string_view answer) {
  ServiceDocumentReader reader(answer);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadAnswerLine(line)) lines.emplace_back(line);
  return lines;
}

TEST(DocumentReaderTest, SplitsLinesByTheAnswerRules) {
  struct Case {
    const char* name;
    std::string answer;
    std::vector<std::string> lines;
  };
  // line512 fills a line to the cap. As the cases show, the byte after the 512th is dropped
  // whatever it is: 512 'a' then "XYZ\n" gives the full line and then "YZ", and 600 'b' gives 512
  // and then 87 (600 − 512 − 1).
  const std::string line512(512, 'a');
  // The "s" suffix on the NUL case builds a std::string that keeps the zero byte. A plain literal
  // would stop at that byte before the reader saw it, and the case would prove nothing.
  const Case cases[] = {
      {"empty answer has no line", "", {}},
      {"last line needs no LF", "a\nb", {"a", "b"}},
      {"final LF starts no line", "a\n", {"a"}},
      {"empty lines count", "\n\nx", {"", "", "x"}},
      {"CR stays in the line", "a\r\nb\r\n", {"a\r", "b\r"}},
      {"NUL ends the text", "ab\0cd\nef"s, {"ab", "ef"}},
      {"512 bytes then LF", line512 + "\nz", {line512, "z"}},
      {"the 513th byte is skipped", line512 + "XYZ\n", {line512, "YZ"}},
      {"600 bytes in one line",
       std::string(600, 'b'),
       {std::string(512, 'b'), std::string(87, 'b')}},
      {"exactly 512 bytes at the end", line512, {line512}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.answer), c.lines) << c.name;
}

TEST(DocumentReaderTest, ReadsFieldsOnOneLineOnly) {
  struct Case {
    const char* line;
    bool ok;
    const char* value;
  };
  const Case cases[] = {
      {"<NAME>abc</NAME>", true, "abc"},
      {"  x<NAME> a b </NAME>y", true, " a b "},
      {"<NAME></NAME>", true, ""},
      {"</NAME><NAME>late", true, ""},
      {"<NAME>a</NAME><NAME>b</NAME>", true, "a"},
      {"<name>abc</name>", false, ""},
      {"<NAME>abc", false, ""},
      {"abc</NAME>", false, ""},
      {"<NAMES>abc</NAMES>", false, ""},
  };
  for (const auto& c : cases) {
    ServiceDocumentReader reader(c.line);
    // value starts as "old", so the failing rows prove that a failed read still sets it to empty
    // rather than leaving it as it was.
    std::string value = "old";
    EXPECT_EQ(reader.ReadTagField("NAME", value), c.ok) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(DocumentReaderTest, EveryOperationConsumesItsLine) {
  // Four lines, and each call below takes the next one. A failed ExpectTag or ReadTagField still
  // advances, so the successful read of <C> only works because exactly three lines came before it.
  ServiceDocumentReader reader("<A>\n<B>1\n</B>\n<C>x</C>\n");
  std::string value;
  EXPECT_FALSE(reader.ExpectTag("B"));            // the <A> line
  EXPECT_FALSE(reader.ReadTagField("B", value));  // field split over two lines
  EXPECT_FALSE(reader.ReadTagField("C", value));  // the "</B>" line
  EXPECT_TRUE(reader.ReadTagField("C", value));
  EXPECT_EQ(value, "x");
  // No line is left, so even the right tag fails.
  EXPECT_FALSE(reader.ExpectTag("C"));
}

TEST(DocumentReaderTest, TagSearchPastTheEndIsCaptured) {
  DebugCapture capture;
  // Capture is off until enabled (the DebugCapture test shows that an Append before SetEnabled
  // keeps nothing), so the reader would record nothing here otherwise.
  capture.SetEnabled(true);
  ServiceDocumentReader reader("<A>", &capture);
  EXPECT_TRUE(reader.ExpectTag("A"));
  EXPECT_FALSE(reader.ExpectTag("A"));
  EXPECT_FALSE(reader.ExpectTag("A"));
  // The successful first search records nothing; only each of the two searches past the end
  // appends one marker line.
  EXPECT_EQ(capture.Text(), "[ENDOFRESPONSE]\n[ENDOFRESPONSE]\n");
}

TEST(DocumentReaderTest, LeadingNumbers) {
  EXPECT_EQ(LeadingNumber("114"), 114);
  EXPECT_EQ(LeadingNumber("12abc"), 12);
  EXPECT_EQ(LeadingNumber("-5"), -5);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
  // A 14-digit run gives 999999999, not a wrapped or negative value.
  EXPECT_EQ(LeadingNumber("99999999999999"), 999999999);
}

TEST(DebugCaptureTest, StopsAtItsLimitWithAMarker) {
  DebugCapture capture;
  capture.Append("off");
  EXPECT_EQ(capture.Text(), "");

  capture.SetEnabled(true);
  capture.Append(std::string(5100, 'a'));
  capture.Append("0123456789abc");
  // 5100 + 13 bytes passes the limit. Only 10 more bytes fit, so the limit is 5110 bytes of text,
  // and the marker follows once after it.
  EXPECT_EQ(capture.Text(), std::string(5100, 'a') + "0123456789[snipped due to constraints]");
  const size_t full = capture.Text().size();
  capture.Append("more");
  // Once the marker is in, further appends add nothing.
  EXPECT_EQ(capture.Text().size(), full);

  // Take hands over the text and empties the capture, which also frees the limit: 5110 bytes then
  // fit again with no marker.
  EXPECT_EQ(capture.Take().size(), full);
  EXPECT_EQ(capture.Text(), "");
  capture.Append(std::string(5110, 'b'));
  EXPECT_EQ(capture.Text(), std::string(5110, 'b'));
}

}  // namespace
