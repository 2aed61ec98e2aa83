/*
 * Tests the text the index is built from: URL paths, file lines, plug-in records, the published
 * header and the CR LF conversion. It also tests the rule that decides when a build is due. Each
 * case feeds fixed values and compares exact strings.
 */
#include "publish/web_index.h"

#include <gtest/gtest.h>

#include "config/client_settings.h"

namespace {

// Shown in every line as 20010203120405.
const IndexTime kNoon{2001, 2, 3, 12, 4, 5};

TEST(WebIndexTest, UrlPathsKeepTheMarksAndEncodeEveryOtherByte) {
  struct Case {
    const char* prefix;
    const char* name;
    const char* expected;
  };
  // The prefix is copied as it is. In the name, letters, digits and ( ) , ! $ ~ _ - . stay, while
  // spaces, % & # + ; = ?, tabs and bytes above 0x7F become % and two uppercase hex digits.
  const Case cases[] = {
      {"/Musik/", "M\xE4rchen.mp3", "/Musik/M%E4rchen.mp3"},
      {"/", "mit Leerzeichen.txt", "/mit%20Leerzeichen.txt"},
      {"/Bilder (1)/", "a,b!$~_-.jpg", "/Bilder%20(1)/a,b!$~_-.jpg"},
      {"/", "50%&#+;=?.htm", "/50%25%26%23%2B%3B%3D%3F.htm"},
      {"/a/b/", "tab\there", "/a/b/tab%09here"},
  };
  for (const Case& c : cases) EXPECT_EQ(IndexUrlPath(c.prefix, c.name), c.expected) << c.name;
}

TEST(WebIndexTest, IndexLineHoldsPathTimeSizeLabelAndDescription) {
  struct Case {
    std::int64_t size;
    FileDescription description;
    const char* expected;
  };
  // A line is path, time, size, label and description, separated by tabs and ending in a bare line
  // feed. The size 0x100000005 keeps only its low 32 bits, 5. An empty label still leaves its tab.
  // In plug-in text, a tab in the label and CR or LF in the description become spaces, while a tab
  // in the description stays.
  const Case cases[] = {
      {1234,
       {"MP3", "Titel\tK\t\t\t\t\tM1P3,44100,128,JS,0"},
       "/x\t20010203120405\t1234\tMP3\tTitel\tK\t\t\t\t\tM1P3,44100,128,JS,0\n"},
      {0, {"txt", ""}, "/x\t20010203120405\t0\ttxt\t\n"},
      // Beyond 2 GiB the low 32 bits read as a signed number, as the service expects.
      {0x80000000LL, {"iso", ""}, "/x\t20010203120405\t-2147483648\tiso\t\n"},
      {0x100000005LL, {"", ""}, "/x\t20010203120405\t5\t\t\n"},
      // A plug-in's line end must not forge a line of its own for the service.
      {9, {"T\tX", "eins\nzwei\r\tdrei"}, "/x\t20010203120405\t9\tT X\teins zwei \tdrei\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexLine({"/x", kNoon, c.size, c.description}), c.expected) << c.size;
  }
}

TEST(WebIndexTest, PluginRecordsEndInTheirTagAndStandDirectlyTogether) {
  // Certified records end in [certified] and others in [nc], with nothing between two records.
  // Tabs and line feeds in the author and description become spaces, and an empty digest leaves an
  // empty field.
  const PluginIndexEntry certified{
      "tunesift.dll", "0123456789abcdef0123456789abcdef", "mp3;", "Autor", "MP3-Filter", true};
  const PluginIndexEntry unreadable{"fremd.dll", "", "txt", "A\tB", "Zeile\nZwei", false};
  EXPECT_EQ(PluginIndexRecord(certified) + PluginIndexRecord(unreadable),
            "tunesift.dll\t0123456789abcdef0123456789abcdef\tmp3;\tAutor\tMP3-Filter[certified]"
            "fremd.dll\t\ttxt\tA B\tZeile Zwei[nc]");
}

TEST(WebIndexTest, PublishedHeaderIsFourteenDigitsAndALineFeed) {
  EXPECT_EQ(PublishedIndexHeader(kNoon), "20010203120405\n");
  // The year is zero-padded to four digits, so 999 gives 0999.
  EXPECT_EQ(PublishedIndexHeader({999, 12, 31, 23, 59, 58}), "09991231235958\n");
}

TEST(WebIndexTest, TextFileBytesStoreEveryLineFeedAsCrLf) {
  // Every "\n" becomes "\r\n", even after an existing CR, so "\r\n" turns into "\r\r\n". No line
  // end is added at the end.
  EXPECT_EQ(TextFileBytes("a\n\nb\r\n"), "a\r\n\r\nb\r\r\n");
  EXPECT_EQ(TextFileBytes(""), "");
}

TEST(WebIndexTest, NeedsRebuildFollowsTheCheckTheFolderAndTheInterval) {
  // An arbitrary build time in seconds; ICt is set to 86400, 24 hours.
  constexpr std::int64_t kBuilt = 1000000000;
  constexpr std::int64_t kHour = 3600;
  struct Case {
    const char* name;
    int check;
    const char* lastFolder;
    int lastBuild;
    std::int64_t now;
    bool expected;
  };
  // A build is due only when the check value is exactly 1. The noted folder must then differ,
  // compared without case, or more than ICt seconds must have passed since a nonzero build time.
  // Exactly 24 hours is not yet due. A zero build time with the same folder is not due, while an
  // empty noted folder counts as different.
  const Case cases[] = {
      {"unchanged after 23 hours", 1, "D:\\Web", kBuilt, kBuilt + 23 * kHour, false},
      {"unchanged after 25 hours", 1, "D:\\Web", kBuilt, kBuilt + 25 * kHour, true},
      {"exactly the interval", 1, "D:\\Web", kBuilt, kBuilt + 24 * kHour, false},
      {"folder in other case", 1, "d:\\wEB", kBuilt, kBuilt + kHour, false},
      {"other folder", 1, "D:\\Alt", kBuilt, kBuilt + kHour, true},
      {"never built, same folder", 1, "D:\\Web", 0, kBuilt, false},
      {"never built, no folder noted", 1, "", 0, kBuilt, true},
      {"check off, other folder", 0, "D:\\Alt", kBuilt, kBuilt + 25 * kHour, false},
      {"check value 2 counts as off", 2, "D:\\Alt", kBuilt, kBuilt, false},
  };
  for (const Case& c : cases) {
    ClientSettings settings("C:\\Tolvane\\");
    settings.ServerPublicDir = "D:\\Web";
    settings.ICe = c.check;
    settings.ICt = 86400;
    settings.LstID = c.lastFolder;
    settings.LstIC = c.lastBuild;
    EXPECT_EQ(IndexNeedsRebuild(settings, c.now), c.expected) << c.name;
  }
}

}  // namespace
