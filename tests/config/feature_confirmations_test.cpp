#include "config/feature_confirmations.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config/client_settings.h"
#include "config/confirmation_texts.h"

namespace {

using namespace std::chrono_literals;

struct SeenBox {
  std::string caption;
  std::string text;
  int defaultButton = 0;
};

// Answers the message boxes that the test's main thread shows, one answer per box, and
// records what each box said.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::vector<int> answers)
      : mainThread(GetCurrentThreadId()), worker([this, answers] { Run(answers); }) {}
  ~BoxAnswerer() { Join(); }

  const std::vector<SeenBox>& Join() {
    if (worker.joinable()) worker.join();
    return seen;
  }

 private:
  static BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM result) {
    char className[32] = {};
    GetClassNameA(window, className, sizeof(className));
    if (std::string(className) == "#32770" && IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(result) = window;
      return FALSE;
    }
    return TRUE;
  }

  static HWND FindBox(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
  }

  void Run(const std::vector<int>& answers) {
    for (int answer : answers) {
      HWND box = nullptr;
      for (auto deadline = std::chrono::steady_clock::now() + 10s;
           !box && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        box = FindBox(mainThread);
      }
      if (!box) return;
      SeenBox info;
      char buffer[2048] = {};
      GetWindowTextA(box, buffer, sizeof(buffer));
      info.caption = buffer;
      // The message text is the static control with id 0xFFFF.
      GetDlgItemTextA(box, 0xFFFF, buffer, sizeof(buffer));
      info.text = buffer;
      for (int id : {IDYES, IDNO, IDOK}) {
        HWND button = GetDlgItem(box, id);
        if (button && (GetWindowLongA(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) {
          info.defaultButton = id;
        }
      }
      seen.push_back(info);
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
      for (auto deadline = std::chrono::steady_clock::now() + 10s;
           IsWindow(box) && std::chrono::steady_clock::now() < deadline;
           std::this_thread::sleep_for(20ms)) {
      }
    }
  }

  DWORD mainThread;
  std::vector<SeenBox> seen;
  std::thread worker;
};

TEST(FeatureConfirmationsTest, OnlineSwitchingAsksThenHintsWhenNoEntryIsChosen) {
  ClientSettings settings("C:\\Tolvane\\");
  BoxAnswerer answerer({IDYES, IDOK});
  SwitchOnlineSwitching(nullptr, settings, true);
  const auto& seen = answerer.Join();
  EXPECT_EQ(settings.OnlineStateActive, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "Tarnwick");
  EXPECT_EQ(seen[0].text, OnlineSwitchingQuestion());
  EXPECT_EQ(seen[0].defaultButton, IDNO);
  EXPECT_EQ(seen[1].caption, "Tolvane");
  EXPECT_EQ(seen[1].text, ProviderHint());
}

TEST(FeatureConfirmationsTest, AnswerNoLeavesTheFeatureOffAndAChosenEntryNeedsNoHint) {
  ClientSettings settings("C:\\Tolvane\\");
  settings.OnlineDUNConnection = "T-Online";
  settings.OnlineStateActive = 1;
  BoxAnswerer answerer({IDNO});
  SwitchOnlineSwitching(nullptr, settings, true);
  EXPECT_EQ(answerer.Join().size(), 1u);
  EXPECT_EQ(settings.OnlineStateActive, 0);
}

TEST(FeatureConfirmationsTest, WebServerQuestionNamesTheUsersAddressAndHintsEvenOnNo) {
  ClientSettings settings("C:\\Tolvane\\");
  settings.User = "hans";
  BoxAnswerer answerer({IDNO, IDOK});
  SwitchWebServer(nullptr, settings, true, "tolvane.net");
  const auto& seen = answerer.Join();
  EXPECT_EQ(settings.ServerStateActive, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "Lumbrel");
  EXPECT_EQ(seen[0].text, WebServerQuestion("hans", "tolvane.net"));
  EXPECT_EQ(seen[0].defaultButton, IDNO);
  EXPECT_EQ(seen[1].text, ProviderHint());
}

TEST(FeatureConfirmationsTest, WebServerConfirmedSwitchesOn) {
  ClientSettings settings("C:\\Tolvane\\");
  settings.OnlineDUNConnection = "Arcor";
  BoxAnswerer answerer({IDYES});
  SwitchWebServer(nullptr, settings, true, "tolvane.net");
  EXPECT_EQ(answerer.Join().size(), 1u);
  EXPECT_EQ(settings.ServerStateActive, 1);
}

TEST(FeatureConfirmationsTest, SwitchingOffAsksNothing) {
  ClientSettings settings("C:\\Tolvane\\");
  settings.OnlineStateActive = settings.ServerStateActive = 1;
  SwitchOnlineSwitching(nullptr, settings, false);
  SwitchWebServer(nullptr, settings, false, "tolvane.net");
  EXPECT_EQ(settings.OnlineStateActive, 0);
  EXPECT_EQ(settings.ServerStateActive, 0);
}

}  // namespace
