/*
 * Tests the rules behind plug-in loading without loading any library. These are how an extension
 * list is parsed, how a path's extension is found, when a GetInfo answer counts as answered and as
 * accepted, and how a plug-in's text and label are read within the description bound.
 */
#include "plugins/plugin_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/filter_plugin.h"

namespace {

struct ListCase {
  std::string list;
  std::vector<std::string> expected;
};

// Items are trimmed of spaces and tabs and lower-cased, bytes above 0x7F included (0xC4 becomes
// 0xE4). Parsing stops at the first empty or blank item, so "mp3;;wav;" gives only mp3 and ";mp3"
// gives nothing, while a trailing semicolon adds no item.
TEST(PluginRulesTest, ExtensionListItemsAreTrimmedLowerCasedAndEndAtTheFirstEmptyItem) {
  const ListCase cases[] = {
      {"mp3;", {"mp3"}},
      {"mp3", {"mp3"}},
      {" MP3 ;\tWaV\t;jpg", {"mp3", "wav", "jpg"}},
      {"mp3;;wav;", {"mp3"}},
      {"mp3; ;wav", {"mp3"}},
      {";mp3", {}},
      {"  ", {}},
      {"\xC4XT;", {"\xE4xt"}},  // Windows-1252 capital A umlaut
  };
  for (const auto& c : cases) EXPECT_EQ(ParseExtensionList(c.list), c.expected) << c.list;
}

// Only the last path component counts, with either slash as separator. A trailing dot or no dot
// gives an empty extension.
TEST(PluginRulesTest, ExtensionIsTheLowerCasedTextAfterTheLastDotOfTheFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Musik\\Lied.MP3", "mp3"},
      {"C:\\Musik\\lied.tar.GZ", "gz"},
      {"C:\\Musik\\lied.", ""},
      {"C:\\Musik\\liesmich", ""},
      {"C:\\alte.version\\liesmich", ""},  // the dot of a folder is no extension
      {"C:/web/bild.JpG", "jpg"},
      {"lied.mp3", "mp3"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ExtensionOfPath(path), expected) << path;
}

// The answer counts as not answered when GetInfo returns 0 or gives no list. Acceptance further
// needs a non-empty list of at most kMaxExtensionListLength characters, a description that is null
// or at most kMaxPluginDescriptionLength, and a non-null certified flag. A flag pointing to 0
// still passes.
TEST(PluginRulesTest, LimitsOfGetInfoDecideAcceptance) {
  const int certified = 1;
  const int notCertified = 0;
  const std::string longest(kMaxExtensionListLength, 'a');
  const std::string tooLong(kMaxExtensionListLength + 1, 'a');
  const std::string longestDescription(kMaxPluginDescriptionLength, 'd');
  const std::string tooLongDescription(kMaxPluginDescriptionLength + 1, 'd');
  struct Case {
    const char* name;
    int result;
    const char* list;
    const char* description;
    const int* flag;
    bool answered;
    bool accepted;
  };
  const Case cases[] = {
      {"plain", 1, "mp3;", "MP3", &certified, true, true},
      {"failed", 0, "mp3;", "MP3", &certified, false, false},
      {"no list", 1, nullptr, "MP3", &certified, false, false},
      {"empty list", 1, "", "MP3", &certified, true, false},
      {"longest list", 1, longest.c_str(), "MP3", &certified, true, true},
      {"list too long", 1, tooLong.c_str(), "MP3", &certified, true, false},
      {"no description", 1, "mp3;", nullptr, &certified, true, true},
      {"longest description", 1, "mp3;", longestDescription.c_str(), &certified, true, true},
      {"description too long", 1, "mp3;", tooLongDescription.c_str(), &certified, true, false},
      {"no flag", 1, "mp3;", "MP3", nullptr, true, false},
      {"not certified", 1, "mp3;", "MP3", &notCertified, true, true},
  };
  for (const auto& c : cases) {
    const PluginInfoCheck check = CheckPluginInfo(c.result, c.list, c.description, "Autor", c.flag);
    EXPECT_EQ(check.answered, c.answered) << c.name;
    EXPECT_EQ(check.accepted, c.accepted) << c.name;
  }
}

// Null description and author become empty strings, and the raw list is kept beside the parsed
// extensions. A flag value of 2 is accepted but not certified.
TEST(PluginRulesTest, AcceptedInfoKeepsTheTextsAndTheCertifiedFlag) {
  const int flag = 1;
  const int other = 2;
  PluginInfoCheck check = CheckPluginInfo(1, " MP3;mp2;", "Filter", nullptr, &flag);
  EXPECT_TRUE(check.certified);
  EXPECT_EQ(check.extensionList, " MP3;mp2;");
  EXPECT_EQ(check.description, "Filter");
  EXPECT_EQ(check.author, "");
  EXPECT_EQ(check.extensions, (std::vector<std::string>{"mp3", "mp2"}));

  check = CheckPluginInfo(1, "mp3;", nullptr, "Autor", &other);
  EXPECT_TRUE(check.accepted);
  EXPECT_FALSE(check.certified);
  EXPECT_EQ(check.description, "");
  EXPECT_EQ(check.author, "Autor");
}

// Reading stops at the first zero byte. Without one it stops at kMaxDescriptionBytes - 1
// characters, or at the given size when that is smaller (10 gives ten), and a null buffer gives
// empty text.
TEST(PluginRulesTest, FilterBufferTextStopsAtTheTerminatorOrTheDescriptionLimit) {
  char buffer[kFilterBufferSize] = {};
  EXPECT_EQ(TextOfFilterBuffer(buffer, sizeof buffer), "");

  std::string text = "a\tb\tc\td\te\tf\tM1P3,44100,128,JS,0";
  text.copy(buffer, text.size());
  EXPECT_EQ(TextOfFilterBuffer(buffer, sizeof buffer), text);

  // A plug-in that fills the whole buffer without a terminator.
  for (char& c : buffer) c = 'x';
  EXPECT_EQ(TextOfFilterBuffer(buffer, sizeof buffer), std::string(kMaxDescriptionBytes - 1, 'x'));
  EXPECT_EQ(TextOfFilterBuffer(buffer, 10), std::string(10, 'x'));
  EXPECT_EQ(TextOfFilterBuffer(nullptr, 10), "");
}

// A null label gives empty text, and an unterminated or long label is cut to kMaxDescriptionBytes
// - 1 characters.
TEST(PluginRulesTest, TypeLabelIsReadWithABound) {
  EXPECT_EQ(TypeLabelText(nullptr), "");
  EXPECT_EQ(TypeLabelText("MP3"), "MP3");
  const std::string endless(5000, 'L');
  EXPECT_EQ(TypeLabelText(endless.c_str()).size(), kMaxDescriptionBytes - 1);
}

}  // namespace
