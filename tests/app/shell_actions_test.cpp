// The configured actions with the system's calls replaced by recorders: what reaches the shell
// and the sound player, from which thread, and that an empty path reaches neither.
#include "app/shell_actions.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/folders.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

struct Execute {
  std::string verb;
  std::string file;
  std::string parameters;  // "<none>" when the shell got no parameters
  HWND owner;
  INT show;
};

struct Sound {
  std::string file;
  DWORD flags;
  DWORD threadId;
};

std::mutex recordMutex;
std::vector<Execute> executes;
std::vector<Sound> sounds;

HINSTANCE WINAPI RecordExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR,
                               INT show) {
  std::lock_guard lock(recordMutex);
  executes.push_back({verb, file, parameters ? parameters : "<none>", owner, show});
  return reinterpret_cast<HINSTANCE>(33);
}

BOOL WINAPI RecordSound(LPCSTR file, HMODULE, DWORD flags) {
  std::lock_guard lock(recordMutex);
  sounds.push_back({file, flags, GetCurrentThreadId()});
  return TRUE;
}

std::vector<Sound> WaitForSounds(size_t count) {
  auto end = std::chrono::steady_clock::now() + kDeadline;
  for (;;) {
    {
      std::lock_guard lock(recordMutex);
      if (sounds.size() >= count || std::chrono::steady_clock::now() > end) return sounds;
    }
    Sleep(10);
  }
}

class ShellActionsTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = ShellCalls();
    ShellCalls() = {RecordExecute, RecordSound};
    std::lock_guard lock(recordMutex);
    executes.clear();
    sounds.clear();
  }
  void TearDown() override { ShellCalls() = saved; }

  ShellActionCalls saved{};
};

TEST_F(ShellActionsTest, ProgramIsOpenedTrimmedAndAnEmptyPathOpensNothing) {
  StartProgram("  \tC:\\Programme\\Post\\post.exe \r\n", "-neu  ");
  StartProgram("C:\\a.txt", "");
  StartProgram(" \t ", "-neu");
  StartProgram("", "");
  std::lock_guard lock(recordMutex);
  ASSERT_EQ(executes.size(), 2u);
  EXPECT_EQ(executes[0].verb, "open");
  EXPECT_EQ(executes[0].file, "C:\\Programme\\Post\\post.exe");
  // Parameters go as they are; only the path is trimmed.
  EXPECT_EQ(executes[0].parameters, "-neu  ");
  EXPECT_EQ(executes[0].owner, nullptr);
  EXPECT_EQ(executes[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(executes[1].file, "C:\\a.txt");
  EXPECT_EQ(executes[1].parameters, "<none>");
}

// Each sound plays in a thread of its own, by file name and never the system's default sound.
TEST_F(ShellActionsTest, SoundsPlayTrimmedInThreadsOfTheirOwnWithoutADefault) {
  // The empty ones first: they return without a thread, so they never race the others.
  PlaySoundFile(" \t");
  PlayDataSound("   ");
  PlaySoundFile("  C:\\Sounds\\ding.wav ");
  PlayDataSound(" aboutveltrix.wav\t");
  const auto played = WaitForSounds(2);
  ASSERT_EQ(played.size(), 2u);
  std::vector<std::string> files = {played[0].file, played[1].file};
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected = {"C:\\Sounds\\ding.wav", DataFolder() + "aboutveltrix.wav"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  for (const Sound& sound : played) {
    EXPECT_EQ(sound.flags, DWORD(SND_FILENAME | SND_NODEFAULT)) << sound.file;
    EXPECT_NE(sound.threadId, GetCurrentThreadId()) << sound.file;
  }
}

}  // namespace
