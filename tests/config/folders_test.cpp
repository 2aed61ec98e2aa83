#include "config/folders.h"
#include "base/module_path.h"
#include "base/paths.h"

#include <windows.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

TEST(FoldersTest, FolderWithBackslash) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", "\\"},
      {"   ", "\\"},
      {"C:\\web", "C:\\web\\"},
      {"C:\\web\\", "C:\\web\\"},
      {"  C:\\my web  ", "C:\\my web\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderWithBackslash(c.in), c.out) << c.in;
}

TEST(FoldersTest, FolderOfPath) {
  EXPECT_EQ(FolderOfPath("C:\\Programme\\Tolvane\\Tolvane.exe"), "C:\\Programme\\Tolvane\\");
  EXPECT_EQ(FolderOfPath("Tolvane.exe"), "");
}

TEST(FoldersTest, FoldersLieBesideTheRunningExecutable) {
  const std::string program = ProgramFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), '\\');
  EXPECT_EQ(DataFolder(), program + "data\\");
  EXPECT_EQ(ServerFolder(), program + "server\\");
  EXPECT_EQ(PluginFolder(), program + "plugins");
}

class DataFolderCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryA(program.c_str(), nullptr);
    Clean();
  }
  void TearDown() override {
    Clean();
    RemoveDirectoryA(program.c_str());
  }
  void Clean() {
    DeleteFileA((program + "data").c_str());
    RemoveDirectoryA((program + "data").c_str());
  }
  bool DataIsFolder() {
    DWORD attributes = GetFileAttributesA((program + "data").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::string program = "data_folder_check\\";
  int validations = 0;
};

TEST_F(DataFolderCheckTest, MissingFolderIsCreatedAndReported) {
  EXPECT_TRUE(CheckDataFolder(program, [&] { return ++validations, true; }));
  EXPECT_TRUE(DataIsFolder());
  EXPECT_EQ(validations, 0);
}

TEST_F(DataFolderCheckTest, ExistingFolderReportsOnlyRemovedItems) {
  CreateDirectoryA((program + "data").c_str(), nullptr);
  EXPECT_FALSE(CheckDataFolder(program, [&] { return ++validations, true; }));
  EXPECT_TRUE(CheckDataFolder(program, [&] { return ++validations, false; }));
  EXPECT_EQ(validations, 2);
}

TEST_F(DataFolderCheckTest, FileInPlaceOfTheFolderIsAProblem) {
  std::ofstream(program + "data") << "x";
  EXPECT_TRUE(CheckDataFolder(program, [&] { return ++validations, true; }));
  EXPECT_EQ(validations, 0);
}

}  // namespace
