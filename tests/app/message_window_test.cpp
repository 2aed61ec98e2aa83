// The message window in this process, built from its resource script: the kept modeless dialog,
// its rich-edit text and what closing it leaves.
#include "app/message_window.h"

#include <string>

#include <gtest/gtest.h>

#include "app/thread_messages.h"
#include "base/handles.h"
#include "resources/resource_ids.h"

namespace {

std::string TitleOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string LineOf(HWND edit, int line) {
  char text[256] = {};
  *reinterpret_cast<WORD*>(text) = sizeof text - 1;
  LRESULT length = SendMessageA(edit, EM_GETLINE, line, reinterpret_cast<LPARAM>(text));
  std::string result(text, static_cast<size_t>(length));
  // Rich edit ends each paragraph with its own mark.
  while (!result.empty() && (result.back() == '\r' || result.back() == '\n')) result.pop_back();
  return result;
}

class MessageWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    richEdit.Reset(LoadLibraryA("riched20.dll"));
    ASSERT_TRUE(richEdit);
    // Stands in for the hidden main window that owns the message window.
    owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override {
    window.Destroy();
    DestroyWindow(owner);
  }

  HWND Text() const { return GetDlgItem(window.Handle(), IDC_MESSAGE_TEXT); }

  ModuleHandle richEdit;
  HWND owner = nullptr;
  MessageWindow window;
};

TEST_F(MessageWindowTest, ShowsCaptionAndTextWithLineBreaks) {
  ASSERT_TRUE(window.Show(owner, "Tolvane", "Erste Zeile\\nZweite Zeile"));
  HWND shown = window.Handle();
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_EQ(TitleOf(shown), "Tolvane");
  EXPECT_EQ(GetWindow(shown, GW_OWNER), owner);
  EXPECT_EQ(SendMessageA(Text(), EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(LineOf(Text(), 0), "Erste Zeile");
  EXPECT_EQ(LineOf(Text(), 1), "Zweite Zeile");

  // Kept: the next message reuses the window and replaces title and text.
  ASSERT_TRUE(window.Show(owner, "Tolvane Message", "Nur eine Zeile"));
  EXPECT_EQ(window.Handle(), shown);
  EXPECT_EQ(TitleOf(shown), "Tolvane Message");
  EXPECT_EQ(SendMessageA(Text(), EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(LineOf(Text(), 0), "Nur eine Zeile");
}

TEST_F(MessageWindowTest, PathsKeepTheirBackslashesWhenAsked) {
  ASSERT_TRUE(window.Show(owner, "Warnhinweis", "C:\\neu\\a.dll\n", false));
  EXPECT_EQ(LineOf(Text(), 0), "C:\\neu\\a.dll");
}

TEST_F(MessageWindowTest, OkHidesTheWindowUnderANeutralTitleAndItComesBack) {
  ASSERT_TRUE(window.Show(owner, "Tolvane", "Bitte aktivieren"));
  HWND shown = window.Handle();
  SendMessageA(shown, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(shown));
  EXPECT_FALSE(IsWindowVisible(shown));
  // A hidden window titled like the main window would be found in its place.
  EXPECT_EQ(TitleOf(shown), "Tolvane Message");

  ASSERT_TRUE(window.Show(owner, "Tolvane", "Noch einmal"));
  EXPECT_EQ(window.Handle(), shown);
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_EQ(TitleOf(shown), "Tolvane");
}

TEST_F(MessageWindowTest, PassesTheSecondStartsWakeUpToItsOwner) {
  ASSERT_TRUE(window.Show(owner, "Tolvane", "Bitte aktivieren"));
  SendMessageA(window.Handle(), WM_TRAY_NOTIFY, 0, WM_LBUTTONDBLCLK);
  MSG message = {};
  ASSERT_TRUE(PeekMessageA(&message, owner, WM_TRAY_NOTIFY, WM_TRAY_NOTIFY, PM_REMOVE));
  EXPECT_EQ(message.lParam, WM_LBUTTONDBLCLK);
}

}  // namespace
