// CWebServerControl with the real wharf.dll from the test's folder, in this process. The server
// runs on this thread's message loop; a client thread asks it.
#include "publish/web_server_control.h"

#include <winsock2.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "config/client_settings.h"
#include "tests/wharf/wharf_fixture.h"

namespace {

// SetUp puts a free loopback port here; the first test checks that Fields().port follows it.
constexpr char kPortVariable[] = "TOLVANE_WEB_PORT";
// A Basic authorization header with the fixture's user and password. It ends in CR LF so it can
// stand among the request headers.
constexpr char kUserPass[] = "Authorization: Basic dXNlcjpwYXNz\r\n";

// Tells whether the server library is still mapped into this process.
bool LibraryLoaded() {
  return GetModuleHandleA("wharf.dll") != nullptr;
}

class WebServerControlTest : public testing::Test {
 protected:
  void SetUp() override {
    // If no free port is found, the test stops here.
    port = FreeLoopbackPort();
    ASSERT_NE(port, 0);
    SetEnvironmentVariableA(kPortVariable, std::to_string(port).c_str());
    // The pages in pub and pub2 differ only in their bodies, so a restart on the other folder
    // shows in the response.
    for (const char* folder : {"pub", "pub2", "priv"}) tree.Folder(folder);
    tree.File("pub/seite.html", "eins");
    tree.File("pub2/seite.html", "zwei");
    tree.File("priv/geheim.txt", "privat");
    settings.User = "hans";
    settings.ServerStateActive = 1;
    settings.ServerStateWebServerActive = 1;
    settings.ServerPublicDir = tree.Path("pub");
    settings.ServerPrivateDir = tree.Path("priv");
    settings.Serverau = "user";
    settings.SetPrivateFolderPassword("pass");
    // The index has tests of its own; here it would write beside the test program.
    settings.ICe = 0;
  }

  void TearDown() override {
    // Stops the server so none outlives a test. The variable is cleared so the next SetUp sets its
    // own port.
    control.Stop();
    SetEnvironmentVariableA(kPortVariable, nullptr);
  }

  // Runs the client on its own thread while this thread serves the socket notifications.
  HttpResponse AskWhilePumping(const std::string& path, const std::string& headers = "") {
    HttpResponse response;
    std::atomic<bool> done = false;
    // Get blocks until the answer arrives, and the server answers only while this thread
    // dispatches its socket messages. The client must therefore run on a thread of its own.
    std::thread client([&] {
      response = Get(port, path, headers);
      done = true;
    });
    // Each round dispatches every waiting message and then reads done, for up to 30 s.
    PollUntil(30000, [&] {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      return done.load();
    });
    // Joined before returning, since the thread writes response by reference.
    client.join();
    return response;
  }

  TempTree tree;
  int port = 0;
  ClientSettings settings{"C:\\Tolvane\\"};
  // Built with a domain and no callback; every test uses it this way.
  CWebServerControl control{"tolvane.net", nullptr};
};

TEST_F(WebServerControlTest, ServesThePublicFolderAndGuardsThePrivateOne) {
  // With both switches on and both folders set, Update starts the server.
  control.Update(settings);
  ASSERT_EQ(control.IsRunning(), 1);
  EXPECT_EQ(control.Fields().port, port);
  EXPECT_EQ(control.Fields().hostName, "hans.tolvane.net");

  const HttpResponse page = AskWhilePumping("/seite.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "eins");
  // The private folder is served under /privat. Without credentials the answer is 401 with a
  // WWW-Authenticate header, which is looked up in lower case.
  const HttpResponse refused = AskWhilePumping("/privat/geheim.txt");
  EXPECT_EQ(refused.status, 401);
  EXPECT_NE(refused.Header("www-authenticate"), "");
  const HttpResponse admitted = AskWhilePumping("/privat/geheim.txt", kUserPass);
  EXPECT_EQ(admitted.status, 200);
  EXPECT_EQ(admitted.body, "privat");
}

TEST_F(WebServerControlTest, EitherSwitchOffStopsTheServerAndUnloadsTheLibrary) {
  // A pointer to member lets one loop body test each switch. Both switches are set back to 1 at
  // the start of each round.
  for (int ClientSettings::*toggle :
       {&ClientSettings::ServerStateActive, &ClientSettings::ServerStateWebServerActive}) {
    settings.ServerStateActive = 1;
    settings.ServerStateWebServerActive = 1;
    control.Update(settings);
    ASSERT_EQ(control.IsRunning(), 1);
    settings.*toggle = 0;
    control.Update(settings);
    EXPECT_EQ(control.IsRunning(), 0);
    EXPECT_FALSE(LibraryLoaded());
    // Connecting fails, so the listening socket is gone as well.
    EXPECT_EQ(Connect(port), INVALID_SOCKET);
    // With either switch off, the status line is empty even though the caller claims the server
    // runs.
    EXPECT_EQ(WebServerStatusLine(settings, true, control.ConnectionCount()), "");
  }
}

TEST_F(WebServerControlTest, UpdateRestartsWithTheCurrentSettings) {
  control.Update(settings);
  ASSERT_EQ(AskWhilePumping("/seite.html").body, "eins");
  // Calling Update again with another folder restarts the server on the same port, now serving
  // pub2.
  settings.ServerPublicDir = tree.Path("pub2");
  control.Update(settings);
  ASSERT_EQ(control.IsRunning(), 1);
  EXPECT_EQ(AskWhilePumping("/seite.html").body, "zwei");
}

TEST_F(WebServerControlTest, AFailedStartUnloadsTheLibraryButTheStatusLineStays) {
  // Without a private folder the start fails. The library is unloaded at once, so Stop finds
  // nothing to stop and returns 0.
  settings.ServerPrivateDir.clear();
  control.Update(settings);
  EXPECT_EQ(control.IsRunning(), 0);
  EXPECT_EQ(control.ConnectionCount(), 0);
  EXPECT_FALSE(LibraryLoaded());
  EXPECT_EQ(control.Stop(), 0);
  // The line depends only on the switches and the flag passed in, so it still reads as running.
  EXPECT_EQ(WebServerStatusLine(settings, true, control.ConnectionCount()),
            "Webserver läuft (0 Connections)");
}

TEST_F(WebServerControlTest, WithoutAPasswordNobodyEntersThePrivateArea) {
  // An empty password gives no credentials, so even the fixture's header is refused.
  settings.SetPrivateFolderPassword("");
  control.Update(settings);
  ASSERT_EQ(control.IsRunning(), 1);
  EXPECT_EQ(AskWhilePumping("/privat/geheim.txt", kUserPass).status, 401);
}

TEST_F(WebServerControlTest, StopAnswersWhetherALibraryWasThereToStop) {
  // Stop returns 1 only when a library was loaded, and 0 before any Update.
  EXPECT_EQ(control.Stop(), 0);
  control.Update(settings);
  EXPECT_EQ(control.Stop(), 1);
  EXPECT_FALSE(LibraryLoaded());
  EXPECT_EQ(control.IsRunning(), 0);
}

TEST_F(WebServerControlTest, KeepaliveReportsThePublishedIndexAndTheConnections) {
  // Before Update the server is not running, so the query is empty.
  EXPECT_EQ(control.KeepaliveQuery(settings), "");
  control.Update(settings);
  // The check is turned on only after Update. While the public folder has no published file, the
  // index fields show up empty.
  settings.ICe = 1;
  EXPECT_EQ(control.KeepaliveQuery(settings), "&indexdate=&indexsize=&openprocs=0");
  // A 5-byte file is reported as indexsize=5. The date starts with the year, so it begins with 2.
  tree.File("pub/lumbrel_new.lbd", "12345");
  const std::string query = control.KeepaliveQuery(settings);
  EXPECT_EQ(query.find("&indexdate=2"), 0u) << query;
  EXPECT_NE(query.find("&indexsize=5&openprocs=0"), std::string::npos) << query;
}

}  // namespace
