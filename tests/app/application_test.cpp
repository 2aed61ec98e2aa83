// The framework's application object: thread messages reach it from its own message loop and
// from the loops of modal windows, which would otherwise drop them.
#include "ui/framework/application.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr UINT kNotice = WM_USER + 100;
constexpr char kBoxTitle[] = "application_test box";
constexpr auto kDeadline = std::chrono::seconds(10);

template <typename Condition>
bool PollUntil(Condition condition) {
  auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class ProbeApp;
// Thread timer callbacks get no context; the one ProbeApp of a test run.
ProbeApp* timerApp = nullptr;

// Posts one notice from another thread while a message box runs its modal loop, one from the
// main loop, and a thread timer with a callback that must still fire.
class ProbeApp : public Application {
 public:
  std::vector<WPARAM> received;
  bool receivedDuringBox = false;
  std::atomic<bool> timerFired = false;
  int exitCalls = 0;

 protected:
  bool InitInstance() override {
    DWORD self = GetCurrentThreadId();
    std::atomic<bool> noticeSeen = false;
    std::thread helper([&] {
      HWND box = nullptr;
      if (!PollUntil([&] { return (box = FindWindowA(nullptr, kBoxTitle)) != nullptr; })) return;
      PostThreadMessageA(self, kNotice, 1, 0);
      PollUntil([&] { return noticeSeen.load(); });
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    seen = &noticeSeen;
    MessageBoxA(nullptr, "waiting for a thread message", kBoxTitle, MB_OK);
    helper.join();
    seen = nullptr;
    receivedDuringBox = !received.empty();

    SetTimer(nullptr, 0, 10, TimerProc);
    PostThreadMessageA(self, kNotice, 2, 0);
    // Ends the loop should the timer never fire, so the test fails instead of hanging.
    watchdog = std::thread([this, self] {
      if (!PollUntil([this] { return timerFired.load(); })) {
        PostThreadMessageA(self, WM_QUIT, 99, 0);
      }
    });
    return true;
  }

  int ExitInstance() override {
    ++exitCalls;
    if (watchdog.joinable()) watchdog.join();
    return Application::ExitInstance();
  }

  void OnThreadMessage(const MSG& message) override {
    if (message.message != kNotice) return;
    received.push_back(message.wParam);
    if (seen) *seen = true;
  }

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);

  std::atomic<bool>* seen = nullptr;
  std::thread watchdog;
};

void CALLBACK ProbeApp::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  timerApp->timerFired = true;
  PostQuitMessage(7);
}

TEST(ApplicationTest, ThreadMessagesArriveAlsoWhileAModalLoopRuns) {
  ProbeApp app;
  timerApp = &app;
  int code = app.Run();

  EXPECT_TRUE(app.receivedDuringBox);
  EXPECT_EQ(app.received, (std::vector<WPARAM>{1, 2}));
  EXPECT_TRUE(app.timerFired) << "a thread timer's callback was swallowed";
  EXPECT_EQ(app.exitCalls, 1);
  EXPECT_EQ(code, 7);
}

class RefusingApp : public Application {
 public:
  int exitCalls = 0;

 protected:
  bool InitInstance() override { return false; }
  int ExitInstance() override { return ++exitCalls; }
  void OnThreadMessage(const MSG&) override {}
};

TEST(ApplicationTest, RefusedStartSkipsInstanceExit) {
  RefusingApp app;
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.exitCalls, 0);
}

}  // namespace
