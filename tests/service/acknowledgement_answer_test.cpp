/*
 * Tests ParseAcknowledgementAnswer on line-based answers. After a root line, each section opens
 * with a tag line and reads its fields one per line: errors, activation status, downloads, queue
 * blocks, signal tables, events and news. The parser writes into ClientSettings and
 * AcknowledgementStatus and calls AnswerActions, which RecordedActions logs as strings so the
 * order of commands, news, downloads and deletions can be checked. A result of 1 means accepted.
 * An error section or a broken section gives 0 and sets lastErrorText.
 */
#include "service/acknowledgement_answer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/client_settings.h"

namespace {

using Calls = std::vector<std::string>;

// Each call is logged as one string, in call order.
class RecordedActions : public AnswerActions {
 public:
  void RunCommand(const std::string& word, const std::string& argument) override {
    calls.push_back("run " + word + " " + argument);
  }
  void ShowNews(const std::string& text) override { calls.push_back("news " + text); }
  void StartDownload(const std::string& url, const std::string& fileName) override {
    calls.push_back("download " + url + " " + fileName);
  }
  void DeleteContentFile(const std::string& fileName) override {
    calls.push_back("delete " + fileName);
  }
  Calls calls;
};

// The root line. Only this exact form, upper case with the slash, is accepted, as
// RootTagNeedsTheSlash shows.
constexpr char kRoot[] = "<VELTRIX-DOCUMENT/>\n";

struct Parsed {
  int result;
  // Each parse starts from fresh settings for the program folder C:\T\.
  ClientSettings settings{"C:\\T\\"};
  AcknowledgementStatus status;
  RecordedActions actions;
};

std::unique_ptr<Parsed> Parse(const std::string& answer,
                              void (*prepare)(ClientSettings&) = nullptr) {
  auto parsed = std::make_unique<Parsed>();
  if (prepare) prepare(parsed->settings);
  parsed->result =
      ParseAcknowledgementAnswer(answer, parsed->settings, parsed->status, parsed->actions);
  return parsed;
}

// Each section, whole, and then cut before each of its required fields: the cut one fails with
// the section's text.
struct Section {
  // The lastErrorText expected when this section is cut or broken.
  const char* errorText;
  std::vector<std::string> lines;  // section line, fields, then the rest
  std::vector<size_t> required;    // indices of the required field lines
};

const Section kSections[] = {
    {"Übertragungsfehler bei Fehlerbeschreibung",
     {"<ERROR>", "<NUMBER>7</NUMBER>", "<MESSAGE>m</MESSAGE>", "<URL>u</URL>",
      "<LINKTEXT>l</LINKTEXT>"},
     {1, 2, 3, 4}},
    {"Übertragungsfehler bei Aktivierungsstatus", {"<ACTIVATE>", "<STATUS>OK</STATUS>"}, {1}},
    {"Übertragungsfehler bei DownloadTag",
     {"<DL>", "<NUMBER>3</NUMBER>", "<URL></URL>", "<JUMP>j</JUMP>", "<ALT>a</ALT>"},
     {1, 2, 3, 4}},
    {"Übertragungsfehler bei Queue-Daten", {"<QC>", "<VER>1</VER>", "</QC>"}, {1}},
    {"Übertragungsfehler bei MSN-Daten",
     {"<MSNCONFIG>", "<VERSION>9</VERSION>", "<EVENT>", "<ID>1</ID>", "<EVENTID>2</EVENTID>",
      "<MSN>3</MSN>", "<SIGNAL>", "<NAME>n</NAME>", "<PARAM>p</PARAM>", "</SIGNAL>", "</EVENT>",
      "</MSNCONFIG>"},
     {1, 3, 4, 5, 7, 8}},
    {"Übertragungsfehler bei Events",
     {"<ACKEVENT>", "<SIGNAL>", "<NAME>n</NAME>", "<PARAM>p</PARAM>", "</SIGNAL>"},
     {2, 3}},
    {"Übertragungsfehler bei News",
     {"<NEWS>", "<NUMBER>1</NUMBER>", "<MESSAGE>m</MESSAGE>"},
     {1, 2}},
};

// Joins the first count lines, each ending in "\n". A count past the end takes every line.
std::string Join(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

TEST(AcknowledgementAnswerTest, EachSectionWholeIsAcceptedAndBrokenOffFails) {
  for (const Section& section : kSections) {
    // An error section parses fully but still gives 0, so only the other sections expect 1 when
    // whole.
    const bool isError = section.lines[0] == "<ERROR>";
    auto whole = Parse(kRoot + Join(section.lines, section.lines.size()));
    EXPECT_EQ(whole->result, isError ? 0 : 1) << section.lines[0];
    for (size_t kept : section.required) {
      // Keeping lines up to the index stops the text right before that required field. For
      // example, ACTIVATE cut at 1 is the tag line alone.
      auto cut = Parse(kRoot + Join(section.lines, kept));
      EXPECT_EQ(cut->result, 0) << section.lines[0] << " cut after " << kept;
      EXPECT_EQ(cut->status.lastErrorText, section.errorText) << section.lines[0] << " " << kept;
      // A field split over two lines fails just the same.
      std::vector<std::string> split = section.lines;
      const std::string field = split[kept];
      const size_t close = field.find("</");
      // A line feed goes before the closing tag, so "<NUMBER>7</NUMBER>" becomes "<NUMBER>7" and
      // "</NUMBER>".
      split[kept] = field.substr(0, close) + "\n" + field.substr(close);
      auto broken = Parse(kRoot + Join(split, split.size()));
      EXPECT_EQ(broken->result, 0) << section.lines[0] << " split " << field;
      EXPECT_EQ(broken->status.lastErrorText, section.errorText) << section.lines[0] << field;
    }
  }
}

TEST(AcknowledgementAnswerTest, RootTagNeedsTheSlash) {
  struct Case {
    const char* answer;
    int result;
  };
  // CR LF line ends and a closing root line are accepted. A missing slash, lower case, empty text
  // or a leading blank line is rejected.
  const Case cases[] = {
      {"<VELTRIX-DOCUMENT/>\n", 1},
      {"<VELTRIX-DOCUMENT/>\r\n</VELTRIX-DOCUMENT>\r\n", 1},
      {"<VELTRIX-DOCUMENT>\n", 0},
      {"<veltrix-document/>\n", 0},
      {"", 0},
      {"\n<VELTRIX-DOCUMENT/>\n", 0},
  };
  for (const auto& c : cases) {
    // The sequence number is 4 before parsing.
    auto parsed = Parse(c.answer, [](ClientSettings& s) { s.ASeqNr = 4; });
    EXPECT_EQ(parsed->result, c.result) << c.answer;
    // When accepted, the sequence number rises to 5, sendDebugInfo is 0 and attempts stays 0. When
    // rejected, the number stays 4 and both flags are 1.
    EXPECT_EQ(parsed->settings.ASeqNr, c.result == 1 ? 5 : 4) << c.answer;
    EXPECT_EQ(parsed->settings.sendDebugInfo, c.result == 1 ? 0 : 1) << c.answer;
    EXPECT_EQ(parsed->status.attempts, c.result == 1 ? 0 : 1) << c.answer;
    if (c.result == 0) {
      EXPECT_EQ(parsed->status.lastErrorText, kInvalidAnswerText);
    }
  }
}

TEST(AcknowledgementAnswerTest, ErrorIsStoredAndNewsAfterItStillShows) {
  auto parsed = Parse(std::string(kRoot) +
                      "<ERROR>\n<NUMBER>114</NUMBER>\n<MESSAGE>Schon aktiv</MESSAGE>\n"
                      "<URL>http://x/</URL>\n<LINKTEXT>Hilfe</LINKTEXT>\n</ERROR>\n"
                      "<NEWS>\n<NUMBER>1</NUMBER>\n<MESSAGE>Neu!</MESSAGE>\n</NEWS>\n"
                      "<ACTIVATE>\n");
  // The error section alone makes the result 0, though the news after it is still shown.
  EXPECT_EQ(parsed->result, 0);
  // The broken <ACTIVATE> after the error does not replace the error's text.
  EXPECT_EQ(parsed->status.lastErrorText, "Schon aktiv (Fehler 114)");
  // The stored text joins the message and the number, as "message (Fehler number)".
  EXPECT_EQ(parsed->status.lastErrorNumber, 114);
  EXPECT_EQ(parsed->status.errorLink, "http://x/");
  EXPECT_EQ(parsed->status.errorLinkText, "Hilfe");
  EXPECT_EQ(parsed->settings.LatestNews, "Neu!");
  EXPECT_EQ(parsed->actions.calls, Calls{"news Neu!"});
}

TEST(AcknowledgementAnswerTest, ActivationStatusSplitsAtTheFirstColon) {
  struct Case {
    const char* status;
    const char* before;
    const char* after;
  };
  // The split happens at the first colon only when a colon follows at least one character. ":x"
  // stays whole and "ERR:" gives an empty detail.
  const Case cases[] = {
      {"OK", "OK", ""}, {"OK:fertig:ja", "OK", "fertig:ja"}, {"ERR:", "ERR", ""}, {":x", ":x", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    auto parsed = Parse(std::string(kRoot) + "<ACTIVATE>\n<STATUS>" + c.status + "</STATUS>\n");
    EXPECT_EQ(parsed->result, 1);
    EXPECT_EQ(parsed->status.activationStatus, c.before) << c.status;
    EXPECT_EQ(parsed->status.activationDetail, c.after) << c.status;
  }
}

TEST(AcknowledgementAnswerTest, DownloadsStoreAndRemoveContentItems) {
  auto prepare = [](ClientSettings& s) {
    // Items separate their fields with '<': number, URL, jump, file name, two more fields and the
    // alt text.
    s.BN = {"12<http://old<j<old.gif<5<6<a", "13<u<j<keep.gif<1<1<a", "14<u<j<gone.gif<0<0<x"};
  };
  // Item 12 is replaced in place under a generated name, since no FILENAME follows. Item 15 is
  // added with its own name, and 14 has an empty URL, so it is removed and its file deleted. The
  // DL with an empty NUMBER changes nothing.
  auto parsed = Parse(std::string(kRoot) +
                          "<DL>\n<NUMBER>12</NUMBER>\n<URL>http://h/p.gif</URL>\n<JUMP>http://j/"
                          "</JUMP>\n<ALT>Bild</ALT>\n</DL>\n"
                          "<DL>\n<NUMBER>15</NUMBER>\n<URL>http://h/q.gif</URL>\n<JUMP></JUMP>\n"
                          "<ALT></ALT>\n<FILENAME>q.gif</FILENAME>\n"
                          "<DL>\n<NUMBER>14</NUMBER>\n<URL></URL>\n<JUMP></JUMP>\n<ALT></ALT>\n"
                          "<NEWS>\n<NUMBER>1</NUMBER>\n<MESSAGE>n</MESSAGE>\n"
                          "<DL>\n<NUMBER></NUMBER>\n<URL></URL>\n<JUMP></JUMP>\n<ALT></ALT>\n",
                      prepare);
  EXPECT_EQ(parsed->result, 1);
  // The first <DL> has no FILENAME: its </DL> line is read as the failed optional field. The
  // <DL> with an empty URL reads no FILENAME line, so <NEWS> after it is a section.
  const std::vector<std::string> items = {"12<http://h/p.gif<http://j/<__d0lx12f.d01<0<0<Bild",
                                          "13<u<j<keep.gif<1<1<a", "15<http://h/q.gif<<q.gif<0<0<"};
  // The generated name is "__d0lx", the number and "f.d01", so 12 gives __d0lx12f.d01. The new
  // item's two middle fields start at 0, and the untouched item 13 keeps its place.
  EXPECT_EQ(parsed->settings.BN, items);
  EXPECT_EQ(parsed->actions.calls,
            (Calls{"download http://h/p.gif __d0lx12f.d01", "download http://h/q.gif q.gif",
                   "delete gone.gif", "news n"}));
}

// File names come from the network: none may leave the data folder.
TEST(AcknowledgementAnswerTest, DownloadFileNamesStayInTheDataFolder) {
  auto download = [](const char* number, const char* fileName) {
    return std::string("<DL>\n<NUMBER>") + number + "</NUMBER>\n<URL>http://h/x</URL>\n" +
           "<JUMP></JUMP>\n<ALT></ALT>\n<FILENAME>" + fileName + "</FILENAME>\n";
  };
  // Each name that could leave the folder, whether it climbs up, carries a drive prefix, holds a
  // slash or is "..", is replaced by the generated name. The number "..\5" gives no download. Item
  // 6, whose stored name climbs up, is dropped without any delete call.
  auto parsed =
      Parse(std::string(kRoot) + download("1", "..\\..\\boot.ini") + download("2", "C:x.exe") +
                download("3", "a/b") + download("4", "..") + download("..\\5", "") +
                "<DL>\n<NUMBER>6</NUMBER>\n<URL></URL>\n<JUMP></JUMP>\n<ALT></ALT>\n",
            [](ClientSettings& s) { s.BN = {"6<u<j<..\\win.ini<0<0<a"}; });
  EXPECT_EQ(parsed->result, 1);
  EXPECT_EQ(parsed->actions.calls,
            (Calls{"download http://h/x __d0lx1f.d01", "download http://h/x __d0lx2f.d01",
                   "download http://h/x __d0lx3f.d01", "download http://h/x __d0lx4f.d01"}));
  // Four items: the four downloads, with item 6 gone.
  EXPECT_EQ(parsed->settings.BN.size(), 4u);
}

TEST(AcknowledgementAnswerTest, QueueBlocksFillTheSlots) {
  auto prepare = [](ClientSettings& s) {
    // Each slot is seeded so the test shows that one block replaces or clears all three.
    s.ST = {"1<1<1"};
    s.SM = {"2<1<1"};
    s.SL = {"3<1<1"};
  };
  auto parsed = Parse(std::string(kRoot) +
                          "<QC>\n<VER>1</VER>\n"
                          "<Q T=[top]>\n<D>40</D>\n<S>7,2,41</S>\n<S>8,1,42,x</S>\n</Q>\n"
                          "<Q T=[low]>\n<D>9</D>\n</Q>\n"
                          "</QC>\n",
                      prepare);
  EXPECT_EQ(parsed->result, 1);
  // Each S line's commas become '<', kept in order. STD comes from D, and STR takes 7, matching
  // the first entry's leading field.
  EXPECT_EQ(parsed->settings.ST, (std::vector<std::string>{"7<2<41", "8<1<42<x"}));
  EXPECT_EQ(parsed->settings.STD, 40);
  EXPECT_EQ(parsed->settings.STR, 7);
  // A block for one slot empties the others all the same.
  EXPECT_TRUE(parsed->settings.SM.empty());
  EXPECT_TRUE(parsed->settings.SL.empty());
  // The low block has only D, so SL stays empty and SLD becomes 9.
  EXPECT_EQ(parsed->settings.SLD, 9);
}

TEST(AcknowledgementAnswerTest, MiddleSlotRightAfterTheLastEntryIsSwallowed) {
  // The top block lacks its </Q>. The middle block's tag line right after the last S entry is
  // consumed, so SM stays empty and SMD 0. Parsing still goes on to the news after </QC>.
  auto parsed = Parse(std::string(kRoot) +
                      "<QC>\n<VER>1</VER>\n"
                      "<Q T=[top]>\n<D>1</D>\n<S>7,2,41</S>\n"
                      "<Q T=[middle]>\n<D>2</D>\n<S>8,2,42</S>\n</Q>\n"
                      "</QC>\n"
                      "<NEWS>\n<NUMBER>1</NUMBER>\n<MESSAGE>after</MESSAGE>\n");
  EXPECT_EQ(parsed->result, 1);
  EXPECT_EQ(parsed->settings.ST, std::vector<std::string>{"7<2<41"});
  EXPECT_TRUE(parsed->settings.SM.empty());
  EXPECT_EQ(parsed->settings.SMD, 0);
  EXPECT_EQ(parsed->settings.LatestNews, "after");
}

TEST(AcknowledgementAnswerTest, SignalTableIsRewritten) {
  // The earlier entry must be gone afterwards.
  auto prepare = [](ClientSettings& s) { s.MSN.entries = {"old<1<ShowMsg<x<"}; };
  auto parsed = Parse(std::string(kRoot) +
                          "<MSNCONFIG>\n<VERSION>17</VERSION>\n"
                          "<EVENT>\n<ID>0731608245</ID>\n<EVENTID>5</EVENTID>\n"
                          "<MSN>0731608245</MSN>\n"
                          "<SIGNAL>\n<NAME>ShowMsg</NAME>\n<PARAM>Hallo</PARAM>\n</SIGNAL>\n"
                          "<SIGNAL>\n<NAME>PlaySound</NAME>\n<PARAM>mail.wav</PARAM>\n</SIGNAL>\n"
                          "</EVENT>\n"
                          "<EVENT>\n<ID>0731608246</ID>\n<EVENTID>6</EVENTID>\n<MSN>1</MSN>\n"
                          "</EVENT>\n"
                          "</MSNCONFIG>\n",
                      prepare);
  EXPECT_EQ(parsed->result, 1);
  // The version is stored as text.
  EXPECT_EQ(parsed->settings.MSNListVersion, "17");
  // Each event becomes its ID and MSN, then one name and parameter pair per signal, each field
  // followed by '<'; EVENTID is not stored. An event without signals gives just "ID<MSN<".
  EXPECT_EQ(parsed->settings.MSN.entries,
            (std::vector<std::string>{"0731608245<0731608245<ShowMsg<Hallo<PlaySound<mail.wav<",
                                      "0731608246<1<"}));
}

TEST(AcknowledgementAnswerTest, EventsRunInOrder) {
  auto parsed = Parse(std::string(kRoot) +
                      "<ACKEVENT>\n"
                      "<SIGNAL>\n<NAME>ShowMsg</NAME>\n<PARAM>eins</PARAM>\n</SIGNAL>\n"
                      "<SIGNAL>\n<NAME>DebugNext</NAME>\n<PARAM></PARAM>\n</SIGNAL>\n"
                      "</ACKEVENT>\n");
  EXPECT_EQ(parsed->result, 1);
  // A signal with an empty parameter still runs, with an empty argument, and signals run in the
  // order given.
  EXPECT_EQ(parsed->actions.calls, (Calls{"run ShowMsg eins", "run DebugNext "}));
}

TEST(AcknowledgementAnswerTest, HostileAnswersEndInBoundedWork) {
  std::string many = kRoot;
  // All 10000 news sections reach ShowNews; their number is not capped.
  for (int i = 0; i < 10000; ++i) many += "<NEWS>\n<NUMBER>1</NUMBER>\n<MESSAGE>x</MESSAGE>\n";
  auto tenThousand = Parse(many);
  EXPECT_EQ(tenThousand->result, 1);
  EXPECT_EQ(tenThousand->actions.calls.size(), 10000u);

  // An ACKEVENT never closed, followed by about a megabyte of signals, still ends accepted.
  std::string endless = std::string(kRoot) + "<ACKEVENT>\n";
  while (endless.size() < 1'000'000) {
    endless += "<SIGNAL>\n<NAME>Nothing</NAME>\n<PARAM>1</PARAM>\n</SIGNAL>\n";
  }
  EXPECT_EQ(Parse(endless)->result, 1);

  // A three-million-byte tail without a line feed after the root line still ends accepted.
  const std::string noLineFeed = kRoot + std::string(3'000'000, '<');
  EXPECT_EQ(Parse(noLineFeed)->result, 1);
}

}  // namespace
