/*
 * Checks the rules behind target resolution, each working on strings and numbers alone: matching
 * the private URL prefix, keeping a full path under its root with and without regard to case,
 * spotting device names, script kinds by extension, Basic credentials, and the redirect for a
 * folder asked for without its slash. None of them touches the file system.
 */
#include "wharf/target_rules.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TargetRulesTest, PrivateAreaMatchesOnlyAtASlashBoundary) {
  struct Case {
    std::string path;
    std::string prefix;
    std::optional<std::string> remainder;
  };
  // The prefix matches in any case and with or without its leading slash, and it must be followed
  // by a slash or the end. The remainder always starts with a slash, so the bare prefix gives a
  // single slash.
  const Case cases[] = {
      {"/privat/", "/privat", "/"},           {"/privat", "/privat", "/"},
      {"/PRIVAT/x.txt", "/privat", "/x.txt"}, {"/privat/sub/a", "privat", "/sub/a"},
      {"/privatx", "/privat", std::nullopt},  {"/privat.html", "/privat", std::nullopt},
      {"/priv", "/privat", std::nullopt},     {"/", "/privat", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrivateRemainder(c.path, c.prefix), c.remainder) << c.path;
  }
}

TEST(TargetRulesTest, ConfinementKeepsPathsInsideTheirRoot) {
  struct Case {
    std::string root;
    std::string full;
    bool confined;
  };
  // Confinement compares case-sensitively and only at a backslash boundary, so D:\webx is outside
  // D:\web. A drive root confines its own drive, and an empty root confines nothing.
  const Case cases[] = {
      {"D:\\web", "D:\\web", true},           {"D:\\web", "D:\\web\\a.html", true},
      {"D:\\web", "D:\\webx\\a.html", false}, {"D:\\web", "D:\\secret.txt", false},
      {"D:\\web", "d:\\web\\a.html", false},  {"D:\\", "D:\\a.html", true},
      {"D:\\", "C:\\a.html", false},          {"", "D:\\a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsConfined(c.root, c.full), c.confined) << c.full;
}

TEST(TargetRulesTest, NestedFolderMatchesWithoutRegardToCase) {
  struct Case {
    std::string folder;
    std::string path;
    bool inside;
  };
  // Case is ignored here, also for the CP1252 letters, but the component boundary still holds, and
  // a parent is never inside its child.
  const Case cases[] = {
      {"D:\\web\\privat", "D:\\web\\privat", true},
      {"D:\\web\\privat", "d:\\WEB\\PRIVAT\\x.txt", true},
      {"D:\\web\\\xC4rger", "D:\\web\\\xE4RGER\\x.txt", true},  // CP1252 capitals fold too
      {"D:\\web\\privat", "D:\\web\\privatx", false},
      {"D:\\web\\privat", "D:\\web", false},
      {"D:\\", "d:\\a", true},
      {"", "D:\\a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsInsideNoCase(c.folder, c.path), c.inside) << c.path;
}

TEST(TargetRulesTest, DeviceNamesAreFoundInAnyComponent) {
  struct Case {
    std::string path;
    bool device;
  };
  // A device name counts in any component and in any case, even when followed by an extension,
  // trailing blanks or a colon stream. The part before the first dot must equal the whole name, so
  // console.html, com10 and a.con pass.
  const Case cases[] = {
      {"/con", true},           {"/CON", true},        {"/nul.html", true},
      {"/docs/aux", true},      {"/com1", true},       {"/LPT9.txt", true},
      {"/con/con", true},       {"/prn /x", true},     {"/x\\clock$", true},
      {"/conout$", true},       {"/nul:stream", true}, {"/docs/con.tar.gz", true},
      {"/console.html", false}, {"/com10", false},     {"/com0", false},
      {"/lpt", false},          {"/icon.gif", false},  {"/", false},
      {"/docs/nullity", false}, {"/a.con", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesDevice(c.path), c.device) << c.path;
}

TEST(TargetRulesTest, RootsLoseTheirTrailingBackslashUnlessDriveRoots) {
  // Drive roots keep their backslash so they still name the root.
  EXPECT_EQ(TrimRootBackslash("D:\\web\\"), "D:\\web");
  EXPECT_EQ(TrimRootBackslash("D:\\"), "D:\\");
  EXPECT_EQ(TrimRootBackslash("D:\\web"), "D:\\web");
}

TEST(TargetRulesTest, ScriptKindsByExtension) {
  // exe and bat give 2 and dll gives 4, whatever the letter case; other files give 0.
  EXPECT_EQ(ScriptKindOfFile("D:\\web\\run.exe"), 2);
  EXPECT_EQ(ScriptKindOfFile("D:\\web\\RUN.BAT"), 2);
  EXPECT_EQ(ScriptKindOfFile("D:\\web\\lib.Dll"), 4);
  EXPECT_EQ(ScriptKindOfFile("D:\\web\\a.html"), 0);
  EXPECT_EQ(ScriptKindOfFile("D:\\web\\noext"), 0);
}

TEST(TargetRulesTest, BasicCredentialsMustMatchExactly) {
  const std::string token = "dXNlcjpwYXNz";
  struct Case {
    std::optional<std::string> header;
    std::string expected;
    bool authorized;
  };
  // The scheme matches in any case, and blanks around the whole value are trimmed. Scheme and
  // token must be parted by exactly one space, and the token must match byte for byte. A missing
  // header or an empty expected token always refuses.
  const Case cases[] = {
      {"Basic dXNlcjpwYXNz", token, true},
      {"  basic dXNlcjpwYXNz  ", token, true},
      {"BASIC dXNlcjpwYXNz", token, true},
      {"Basic  dXNlcjpwYXNz", token, false},  // two spaces
      {"BasicXdXNlcjpwYXNz", token, false},   // no space after the scheme
      {"Basic\tdXNlcjpwYXNz", token, false},
      {"Basic dXNlcjpwYXNZ", token, false},
      {"Basic dXNlcjpwYXN", token, false},
      {"Basic dXNlcjpwYXNzz", token, false},
      {"Digest dXNlcjpwYXNz", token, false},
      {"Basic ", token, false},
      {"Basic x", "", false},  // nothing configured lets nobody in
      {std::nullopt, token, false},
  };
  for (const auto& c : cases) {
    const std::string* header = c.header ? &*c.header : nullptr;
    EXPECT_EQ(IsAuthorized(header, c.expected), c.authorized) << c.header.value_or("(none)");
  }
}

TEST(TargetRulesTest, RedirectAddressesNameThePortOnlyWhenNot80) {
  // The port appears only when it is not 80. The prefix gains a leading slash if it lacks one, and
  // the folder's path below its root turns backslashes into slashes and ends with a slash.
  EXPECT_EQ(RedirectAddress("host", 80, "", "D:\\web", "D:\\web\\docs"), "http://host/docs/");
  EXPECT_EQ(RedirectAddress("host", 8080, "", "D:\\web", "D:\\web\\docs"),
            "http://host:8080/docs/");
  EXPECT_EQ(RedirectAddress("host", 80, "/privat", "D:\\priv", "D:\\priv\\sub"),
            "http://host/privat/sub/");
  EXPECT_EQ(RedirectAddress("host", 80, "privat", "D:\\priv", "D:\\priv\\a\\b"),
            "http://host/privat/a/b/");
  EXPECT_EQ(RedirectAddress("host", 80, "", "D:\\", "D:\\docs"), "http://host/docs/");
}

TEST(TargetRulesTest, ContentTypeKeyIsTheExtensionWithItsDot) {
  // The key keeps its dot; a name without an extension gives an empty key.
  EXPECT_EQ(ExtensionWithDot("D:\\web\\a.html"), ".html");
  EXPECT_EQ(ExtensionWithDot("D:\\web\\noext"), "");
}

}  // namespace
