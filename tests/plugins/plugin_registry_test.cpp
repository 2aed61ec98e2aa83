/*
 * Tests PluginRegistry against real libraries copied into temporary folders: the tunesift MP3
 * filter, fake plug-ins that each break or probe one rule, and files that are no library. Each
 * test loads a folder, then checks the accepted records, which libraries the process still holds,
 * the uncertified list, and what Describe returns for a path. A path no plug-in claims gets its
 * lower-cased extension as its label and empty text. Loading another folder, or destroying the
 * registry, unloads what the registry loaded.
 */
#include "plugins/plugin_registry.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plugins/mp3_fixtures.h"
#include "tests/plugins/plugin_test_support.h"

namespace {

// GetModuleHandleA looks up a module already in the process without adding a reference, so this
// check does not itself keep a library loaded.
bool IsLoaded(const std::string& path) {
  return GetModuleHandleA(path.c_str()) != nullptr;
}

// Setting FILE_ATTRIBUTE_HIDDEN replaces the file's other attributes. The path is returned so the
// call can wrap CopyInto inside the list of rejected paths.
std::string MarkHidden(const std::string& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  return path;
}

// An MPEG-1 layer III header that the filter describes as "M1P3,44100,128,JS,0".
const Bytes kMpeg1File = FileWithFrame({0xFF, 0xFB, 0x90, 0x64});

TEST(PluginRegistryTest, LoadsTheMp3FilterAndDescribesFilesByTheirExtension) {
  TempFolder plugins;
  const std::string tunesift = CopyInto(TunesiftPath(), plugins, "tunesift.dll");
  TempFolder music;
  // The upper-case "MP3" extension shows that matching ignores case.
  const std::string song = music.Write("Lied.MP3", kMpeg1File);

  PluginRegistry registry;
  ASSERT_TRUE(registry.Load(plugins.Path()));
  ASSERT_EQ(registry.Plugins().size(), 1u);
  const PluginRecord& record = registry.Plugins()[0];
  EXPECT_EQ(record.path, tunesift);
  EXPECT_EQ(record.extensionList, "mp3;");
  EXPECT_EQ(record.description, "Tolvane MP3-Filter, v. 1.4 (18.10.2000)");
  EXPECT_FALSE(record.author.empty());
  EXPECT_TRUE(record.certified);
  EXPECT_TRUE(registry.UncertifiedPaths().empty());

  const FileDescription described = registry.Describe(song);
  EXPECT_EQ(described.typeLabel, "MP3");
  EXPECT_EQ(described.text, kNoTags + "M1P3,44100,128,JS,0");

  // With no plug-in for jpg, its extension becomes the label. A name without a dot, one ending in
  // a dot, and a dot only in a folder name all give an empty label.
  const std::pair<std::string, std::string> unclaimed[] = {
      {music.Path() + "Bild.JPG", "jpg"},
      {music.Path() + "liesmich", ""},
      {music.Path() + "alt.", ""},
      {"C:\\alte.version\\liesmich", ""},
  };
  for (const auto& [path, label] : unclaimed) {
    const FileDescription none = registry.Describe(path);
    EXPECT_EQ(none.typeLabel, label) << path;
    EXPECT_EQ(none.text, "") << path;
  }
}

// Load reports whether the folder's pattern matched any file, even when no plug-in comes of it. An
// empty path, a missing subfolder, an empty folder, a folder holding only a .txt file and a folder
// named like a library all give false. A non-library .dll file gives true, with or without the
// trailing backslash.
TEST(PluginRegistryTest, ReportsWhetherThePatternMatchedAnyFile) {
  TempFolder empty;
  TempFolder notes;
  notes.Write("notiz.txt", {'x'});
  TempFolder onlyFolder;
  onlyFolder.MakeFolder("ordner.dll");
  TempFolder broken;
  broken.Write("kaputt.dll", {'k', 'e', 'i', 'n', 'e', ' ', 'D', 'L', 'L'});

  struct Case {
    std::string folder;
    bool matched;
  };
  const Case cases[] = {
      {"", false},
      {empty.Path() + "fehlt\\", false},
      {empty.Path(), false},
      {notes.Path(), false},
      {onlyFolder.Path(), false},
      {broken.Path(), true},
      {broken.Path().substr(0, broken.Path().size() - 1), true},  // no trailing backslash
  };
  for (const auto& c : cases) {
    PluginRegistry registry;
    EXPECT_EQ(registry.Load(c.folder), c.matched) << c.folder;
    EXPECT_TRUE(registry.Plugins().empty()) << c.folder;
    EXPECT_EQ(registry.Describe("C:\\x\\lied.mp3").typeLabel, "mp3") << c.folder;
  }
}

// Each fake is loaded and then has to be unloaded again. The bogus "MZ" file, the folder named
// .dll and the .dll_alt file never become plug-ins either, so only tunesift remains loaded.
TEST(PluginRegistryTest, SkipsAndUnloadsLibrariesThatBreakTheContract) {
  TempFolder plugins;
  const std::string tunesift = CopyInto(TunesiftPath(), plugins, "tunesift.dll");
  const std::vector<std::string> rejected = {
      CopyInto(FakePluginPath("fake_no_filter"), plugins, "fake_no_filter.dll"),
      CopyInto(FakePluginPath("fake_long_list"), plugins, "fake_long_list.dll"),
      CopyInto(FakePluginPath("fake_failing"), plugins, "fake_failing.dll"),
      CopyInto(FakePluginPath("fake_empty_list"), plugins, "fake_empty_list.dll"),
      MarkHidden(CopyInto(FakePluginPath("fake_text"), plugins, "versteckt.dll")),
  };
  ASSERT_TRUE(GetFileAttributesA(rejected.back().c_str()) & FILE_ATTRIBUTE_HIDDEN);
  plugins.Write("kaputt.dll", {'M', 'Z', 0, 0});
  plugins.MakeFolder("ordner.dll");
  plugins.Write("tunesift.dll_alt", {'M', 'Z'});

  PluginRegistry registry;
  ASSERT_TRUE(registry.Load(plugins.Path()));
  ASSERT_EQ(registry.Plugins().size(), 1u);
  EXPECT_EQ(registry.Plugins()[0].path, tunesift);
  EXPECT_TRUE(IsLoaded(tunesift));
  for (const std::string& path : rejected) EXPECT_FALSE(IsLoaded(path)) << path;

  // Listed as uncertified before its list is found too long.
  EXPECT_EQ(registry.UncertifiedPaths(), std::vector<std::string>{rejected[1]});
  // No surviving plug-in claims these extensions, so each falls back to being its own label.
  for (const char* extension : {"nof", "abc", "fail", "nix", "txt"}) {
    EXPECT_EQ(registry.Describe(std::string("a.") + extension).typeLabel, extension);
  }
}

// fake_text answers with an untrimmed mixed-case list and is not certified, yet it is accepted.
// Its filter echoes name|extension|path, which shows that the filter gets the lower-cased
// extension while the path keeps its case.
TEST(PluginRegistryTest, ExtensionsAreTrimmedAndLowerCasedAndFilterGetsThemLowerCased) {
  TempFolder plugins;
  const std::string fake = CopyInto(FakePluginPath("fake_text"), plugins, "fake_text.dll");

  PluginRegistry registry;
  ASSERT_TRUE(registry.Load(plugins.Path()));
  ASSERT_EQ(registry.Plugins().size(), 1u);
  EXPECT_EQ(registry.Plugins()[0].extensionList, " TXT ; Log;;jpg");
  EXPECT_EQ(registry.Plugins()[0].author, "Testlabor");
  EXPECT_FALSE(registry.Plugins()[0].certified);
  EXPECT_EQ(registry.UncertifiedPaths(), std::vector<std::string>{fake});

  const FileDescription text = registry.Describe("C:\\Daten\\Notiz.TXT");
  EXPECT_EQ(text.typeLabel, "FAKE");
  EXPECT_EQ(text.text, "fake_text|txt|C:\\Daten\\Notiz.TXT");
  EXPECT_EQ(registry.Describe("C:\\Daten\\a.log").text, "fake_text|log|C:\\Daten\\a.log");
  // The item after the empty one never registered.
  EXPECT_EQ(registry.Describe("C:\\Daten\\b.jpg").typeLabel, "jpg");
  EXPECT_EQ(registry.Describe("C:\\Daten\\b.jpg").text, "");
}

// Both libraries list mp3. The record loaded later takes the extension, but the other stays loaded
// and stays in Plugins().
TEST(PluginRegistryTest, LaterPlugInWinsASharedExtensionAndBothStayLoaded) {
  TempFolder plugins;
  CopyInto(TunesiftPath(), plugins, "tunesift.dll");
  CopyInto(FakePluginPath("fake_mp3"), plugins, "fake_mp3.dll");
  TempFolder music;
  const std::string song = music.Write("lied.mp3", kMpeg1File);

  PluginRegistry registry;
  ASSERT_TRUE(registry.Load(plugins.Path()));
  ASSERT_EQ(registry.Plugins().size(), 2u);
  for (const PluginRecord& record : registry.Plugins()) EXPECT_TRUE(IsLoaded(record.path));

  // Enumeration order is the platform's; the winner is whichever came last.
  const FileDescription described = registry.Describe(song);
  if (registry.Plugins().back().path.ends_with("fake_mp3.dll")) {
    EXPECT_EQ(described.text, "fake_mp3|mp3|" + song);
  } else {
    EXPECT_EQ(described.text, kNoTags + "M1P3,44100,128,JS,0");
  }
}

// fake_overflow leaves its text and label without a terminator. The registry cuts both to
// kMaxDescriptionBytes - 1 characters.
TEST(PluginRegistryTest, NeverReadsPastTheDescriptionLimitOfAnUnterminatedText) {
  TempFolder plugins;
  CopyInto(FakePluginPath("fake_overflow"), plugins, "fake_overflow.dll");
  PluginRegistry registry;
  ASSERT_TRUE(registry.Load(plugins.Path()));
  const FileDescription described = registry.Describe("C:\\a.ovf");
  EXPECT_EQ(described.text, std::string(kMaxDescriptionBytes - 1, 'x'));
  EXPECT_EQ(described.typeLabel, std::string(kMaxDescriptionBytes - 1, 'L'));
}

// The second Load frees tunesift, so mp3 falls back to its plain extension label. Leaving the
// scope frees fake_text.
TEST(PluginRegistryTest, UnloadsOnReloadAndOnDestruction) {
  TempFolder first;
  const std::string tunesift = CopyInto(TunesiftPath(), first, "tunesift.dll");
  TempFolder second;
  const std::string fake = CopyInto(FakePluginPath("fake_text"), second, "fake_text.dll");
  {
    PluginRegistry registry;
    ASSERT_TRUE(registry.Load(first.Path()));
    EXPECT_TRUE(IsLoaded(tunesift));
    ASSERT_TRUE(registry.Load(second.Path()));
    EXPECT_FALSE(IsLoaded(tunesift));
    EXPECT_TRUE(IsLoaded(fake));
    EXPECT_EQ(registry.Describe("lied.mp3").typeLabel, "mp3");
  }
  EXPECT_FALSE(IsLoaded(fake));
}

// The expected folder is built from the executable's folder, which ends in a backslash, plus
// "plugins\\".
TEST(PluginRegistryTest, PluginFolderLiesBesideTheExecutable) {
  EXPECT_EQ(PluginFolderBesideExecutable(), ExecutableFolder() + "plugins\\");
}

}  // namespace
