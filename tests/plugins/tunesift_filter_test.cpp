// The real tunesift.dll, loaded the way the hosts load it.

#include <windows.h>

#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "plugins/filter_plugin.h"
#include "tests/plugins/mp3_fixtures.h"
#include "tests/plugins/plugin_test_support.h"

namespace {

// Converts an export's address through a plain function-pointer type to the signature the caller
// names. A missing export gives nullptr.
template <typename Proc>
Proc Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Each test loads the library in SetUp and frees it in TearDown. A failed ASSERT in SetUp ends the
// test before the null procedure pointers could be called.
class TunesiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryA(TunesiftPath().c_str());
    ASSERT_NE(module, nullptr) << TunesiftPath();
    getInfo = Bind<GetInfoProc>(module, kGetInfoExport);
    filterFile = Bind<FilterFileProc>(module, kFilterFileExport);
    ASSERT_NE(getInfo, nullptr);
    ASSERT_NE(filterFile, nullptr);
  }
  void TearDown() override {
    // The null check covers a SetUp that stopped at LoadLibraryA.
    if (module != nullptr) FreeLibrary(module);
  }

  HMODULE module = nullptr;
  GetInfoProc getInfo = nullptr;
  FilterFileProc filterFile = nullptr;
};

TEST_F(TunesiftTest, GetInfoNamesMp3AndDeclaresItselfCertified) {
  const char* extensions = nullptr;
  const char* description = nullptr;
  const char* author = nullptr;
  const int* certified = nullptr;
  // GetInfo returns 1 and fills the four out-pointers with the plug-in's extension list, its
  // description, its author and a pointer to its certified flag.
  EXPECT_EQ(getInfo(&extensions, &description, &author, &certified), 1);
  EXPECT_STREQ(extensions, "mp3;");
  EXPECT_STREQ(description, "Tolvane MP3-Filter, v. 1.4 (18.10.2000)");
  ASSERT_NE(author, nullptr);
  EXPECT_GT(std::strlen(author), 0u);
  ASSERT_NE(certified, nullptr);
  EXPECT_EQ(*certified, 1);
}

TEST_F(TunesiftTest, DescribesEachFixtureFileThroughTheExport) {
  TempFolder folder;
  for (const Mp3FileCase& c : Mp3FileCases()) {
    // The same file name is rewritten for every case. The export returns 1 for a complete
    // description and 0 for the empty and short files, and it sets the label to "MP3" each time.
    const std::string path = folder.Write("lied.mp3", c.file);
    std::array<char, kFilterBufferSize> buffer{};
    const char* label = nullptr;
    const int result = filterFile(path.c_str(), "mp3", buffer.data(), &label);
    EXPECT_EQ(std::string(buffer.data()), c.text) << c.name;
    EXPECT_EQ(result, c.complete ? 1 : 0) << c.name;
    EXPECT_STREQ(label, "MP3") << c.name;
  }
}

TEST_F(TunesiftTest, UnreadableFileGivesSixTabsAndNoFrame) {
  TempFolder folder;
  std::array<char, kFilterBufferSize> buffer{};
  const char* label = nullptr;
  const std::string missing = folder.Path() + "fehlt.mp3";
  // A file that cannot be opened still returns 1 with six empty fields and no frame, the same
  // result as DescribeMp3(nullptr).
  EXPECT_EQ(filterFile(missing.c_str(), "mp3", buffer.data(), &label), 1);
  EXPECT_STREQ(buffer.data(), "\t\t\t\t\t\tM0P0,0,0,No,0");
  EXPECT_STREQ(label, "MP3");
}

TEST_F(TunesiftTest, OtherExtensionsLeaveBufferAndLabelAlone) {
  TempFolder folder;
  const std::string path = folder.Write("lied.mp3", FileWithFrame({0xFF, 0xFB, 0x90, 0x64}));
  // Only the exact "mp3" is taken: upper case, another type, a trailing space, an empty string and
  // null each return 0, leave the Q-filled buffer unwritten and leave the label null.
  for (const char* extension : {"MP3", "wav", "mp3 ", "", static_cast<const char*>(nullptr)}) {
    std::array<char, kFilterBufferSize> buffer;
    buffer.fill('Q');
    const char* label = nullptr;
    EXPECT_EQ(filterFile(path.c_str(), extension, buffer.data(), &label), 0);
    EXPECT_EQ(buffer[0], 'Q');
    EXPECT_EQ(label, nullptr);
  }
}

}  // namespace
