// The six exports of wharf.dll, loaded in-process the way the main program loads it. The server
// runs on this thread's message loop; a client thread asks it.

#include <winsock2.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/wharf/wharf_fixture.h"
#include "wharf/server_properties.h"
#include "wharf/wharf_library.h"

namespace {

// Each test loads the DLL afresh and builds its own tree. TearDown stops the server whenever the
// module is loaded.
class WharfExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wharf.Load());
    for (const char* folder : {"pub", "priv", "log"}) tree.Folder(folder);
    tree.File("pub/page.html", "page");
    // The public root is passed with a trailing backslash and the private root without one.
    publicRoot = tree.Path("pub") + "\\";
    privateRoot = tree.Path("priv");
    logFolder = tree.Path("log") + "\\";
  }

  void TearDown() override {
    if (wharf.module) wharf.stop();
  }

  // The string pointers point into fixture members, which live for the whole test.
  ServerProperties Properties(int port) {
    return {port,      "Host",    publicRoot.c_str(), privateRoot.c_str(), "",
            "account", "/privat", "http://Host",      logFolder.c_str()};
  }

  std::string ErrorText() {
    char text[512];
    return wharf.getErrorMsg(text, sizeof text);
  }

  // Runs the client on its own thread while this thread serves the socket notifications.
  HttpResponse AskWhilePumping(int port, const std::string& path) {
    // The server is driven by this thread's message loop, so a blocking request made here could
    // never be answered. The client therefore runs on its own thread while this one dispatches
    // messages for up to 30 s. The flag is atomic because the client thread sets it.
    HttpResponse response;
    std::atomic<bool> done = false;
    std::thread client([&] {
      response = Get(port, path);
      done = true;
    });
    PollUntil(30000, [&] {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      return done.load();
    });
    client.join();
    return response;
  }

  static int FreePort() {
    // Binding to port 0 lets the system pick a port. Closing the socket leaves that port free for
    // the server.
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    closesocket(s);
    return ntohs(a.sin_port);
  }

  WharfLibrary wharf;
  TempTree tree;
  std::string publicRoot, privateRoot, logFolder;
};

TEST_F(WharfExportsTest, StartNeedsItsMandatoryProperties) {
  EXPECT_EQ(wharf.start(), 0);  // nothing set yet
  EXPECT_EQ(wharf.isRunning(), 0);
  ServerProperties p = Properties(FreePort());
  // An empty log folder makes start fail, even though setProperties accepts it.
  p.logFolder = "";
  ASSERT_EQ(wharf.setProperties(&p), 1);
  EXPECT_EQ(wharf.start(), 0);
  EXPECT_EQ(wharf.isRunning(), 0);
  EXPECT_EQ(wharf.connectionCount(), 0);
}

TEST_F(WharfExportsTest, TakenPortFailsWithAnEmptyErrorText) {
  SOCKET taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  int length = sizeof a;
  // Port 0 on any address is bound and listened on, so the server's own bind must fail. The error
  // text stays empty, and stop still returns 1.
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  listen(taken, 1);
  getsockname(taken, reinterpret_cast<sockaddr*>(&a), &length);
  ServerProperties p = Properties(ntohs(a.sin_port));
  wharf.setProperties(&p);
  EXPECT_EQ(wharf.start(), 0);
  EXPECT_EQ(wharf.isRunning(), 0);
  EXPECT_EQ(wharf.connectionCount(), 0);
  EXPECT_EQ(ErrorText(), "");
  EXPECT_EQ(wharf.stop(), 1);
  closesocket(taken);
}

TEST_F(WharfExportsTest, ServesFromARootGivenWithATrailingBackslash) {
  const int port = FreePort();
  ServerProperties p = Properties(port);
  wharf.setProperties(&p);
  ASSERT_EQ(wharf.start(), 1);
  EXPECT_EQ(wharf.isRunning(), 1);
  EXPECT_EQ(AskWhilePumping(port, "/page.html").body, "page");
  EXPECT_EQ(AskWhilePumping(port, "/").status, 200);
  // No connections remain once both clients have finished.
  EXPECT_EQ(wharf.connectionCount(), 0);
  EXPECT_EQ(wharf.stop(), 1);
  EXPECT_EQ(wharf.isRunning(), 0);
  // Stopping a stopped server also returns 1.
  EXPECT_EQ(wharf.stop(), 1);
}

TEST_F(WharfExportsTest, StopWithoutStartAndRestartWork) {
  EXPECT_EQ(wharf.stop(), 1);
  EXPECT_EQ(wharf.stop(), 1);
  const int port = FreePort();
  ServerProperties p = Properties(port);
  wharf.setProperties(&p);
  ASSERT_EQ(wharf.start(), 1);
  ASSERT_EQ(wharf.stop(), 1);
  // A second start after stop listens again on the same port.
  ASSERT_EQ(wharf.start(), 1);
  EXPECT_EQ(AskWhilePumping(port, "/page.html").status, 200);
}

}  // namespace
