// Hostile clients against wharf.dll in its test host: every limit ends in an answer or a closed
// connection, the server stays up, keeps its memory, and serves normal requests afterwards.

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/wharf/wharf_fixture.h"

namespace {

// Passed to the host as WHARF_REQUEST_TIMEOUT_MS. The slow drip test expects no close sooner than
// this less 100 ms, and the garbage rounds that have no blank line wait for it.
constexpr int kRequestTimeoutMs = 1500;
constexpr int kMaxConnections = 256;  // the shipped limit

// Reads until the server closes; true when it did within the time-out. Collects what came.
bool ReadUntilClosed(SOCKET s, int timeoutMs, std::string* received) {
  // Each recv now blocks for at most about 100 ms, so one call of the predicate returns soon and
  // PollUntil keeps hold of the overall time-out. The option stays set on the socket after this
  // returns.
  DWORD slice = 100;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&slice), sizeof slice);
  return PollUntil(timeoutMs, [&] {
    for (;;) {
      char buffer[4096];
      const int n = recv(s, buffer, sizeof buffer, 0);
      // 0 is an orderly close, and any error other than the time-out, such as a reset, also counts
      // as closed. A time-out returns false, so the next round reads again and keeps what was
      // already appended.
      if (n <= 0) return n == 0 || WSAGetLastError() != WSAETIMEDOUT;
      received->append(buffer, static_cast<std::size_t>(n));
    }
  });
}

bool Readable(SOCKET s) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval none{0, 0};
  // A zero timeval makes select return at once, and Winsock ignores the first argument. A socket
  // whose peer has closed also counts as readable, which ClosedNow relies on.
  return select(0, &set, nullptr, nullptr, &none) > 0;
}

// True when the server has closed the connection; never waits.
bool ClosedNow(SOCKET s) {
  // Reads away any answer already sent, such as a 503, until recv reports the close or nothing
  // more is waiting. recv cannot block here because select has just reported data or a close.
  while (Readable(s)) {
    char buffer[4096];
    if (recv(s, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

// One host serves the whole suite, so each test meets a server that has already taken the earlier
// abuse. TearDown requires every test to leave it alive and answering.
class WharfRobustnessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree = new TempTree;
    for (const char* folder : {"pub", "priv", "log"}) tree->Folder(folder);
    tree->File("pub/page.html", "<p>page</p>");
    host = new WharfHost(*tree, {{"WHARF_REQUEST_TIMEOUT_MS", std::to_string(kRequestTimeoutMs)}});
    // The baseline is taken only after the host reports a positive memory figure, waiting up to 5
    // s for it.
    host->WaitForStatus(
        "memory", [](long long v) { return v > 0; }, 5000);
    baselineMemory = host->Status("memory");
  }

  static void TearDownTestSuite() {
    delete host;
    delete tree;
  }

  // A host that failed to start fails each test at once instead of in its first exchange.
  void SetUp() override { ASSERT_TRUE(host->Started()); }

  // The server must survive each test and still serve the static page, so a test that breaks it
  // fails itself and not the next test.
  void TearDown() override {
    EXPECT_TRUE(host->IsAlive());
    EXPECT_EQ(Get(host->Port(), "/page.html").body, "<p>page</p>") << "no normal answer after";
  }

  static int Port() { return host->Port(); }

  static TempTree* tree;
  static WharfHost* host;
  // Only MemoryStaysBoundedAfterTheAbuse reads this, comparing the current figure against it.
  static long long baselineMemory;
};

TempTree* WharfRobustnessTest::tree = nullptr;
WharfHost* WharfRobustnessTest::host = nullptr;
long long WharfRobustnessTest::baselineMemory = 0;

TEST_F(WharfRobustnessTest, OversizedHeadsAndBodiesGetAnAnswer) {
  struct Case {
    std::string request;
    int status;
  };
  // Covers a 20000-byte path, a 20000-byte header, a head of nothing but CRs, a Content-Length too
  // big for 64 bits (the largest is about 1.8e19), and a length of 70000 with only 1000 bytes
  // sent, which must be refused without waiting for the rest.
  const Case cases[] = {
      {"GET /" + std::string(20000, 'a') + " HTTP/1.0\r\n\r\n", 400},
      {"GET / HTTP/1.0\r\nX: " + std::string(20000, 'b') + "\r\n\r\n", 400},
      {std::string(20000, '\r'), 400},
      {"POST /run.exe HTTP/1.0\r\nContent-Length: 99999999999999999999\r\n\r\n", 413},
      {"POST /run.exe HTTP/1.0\r\nContent-Length: 70000\r\n\r\n" + std::string(1000, 'x'), 413},
  };
  for (const auto& c : cases) {
    // Only the first 40 bytes of a request go into a failure message.
    const HttpResponse r = Exchange(Port(), c.request);
    EXPECT_EQ(r.status, c.status) << c.request.substr(0, 40);
  }
}

TEST_F(WharfRobustnessTest, EndlessHeadersEndTheConnection) {
  SOCKET s = Connect(Port());
  ASSERT_NE(s, INVALID_SOCKET);
  std::string sent = "GET / HTTP/1.0\r\n";
  send(s, sent.data(), static_cast<int>(sent.size()), 0);
  const std::string header = "X-Endless: " + std::string(40, 'h') + "\r\n";
  std::string block;
  // Each header is 11 + 40 + 2 = 53 bytes, so a block of 20 is 1060 bytes, and the 4 MiB cap is
  // about 3957 blocks.
  for (int i = 0; i < 20; ++i) block += header;
  // Stops early once the server has something to read, either an answer or its close, or once send
  // fails because the connection is gone.
  for (int total = 0; total < 4 * 1024 * 1024 && !Readable(s); total += block.size()) {
    if (send(s, block.data(), static_cast<int>(block.size()), 0) <= 0) break;
  }
  std::string received;
  EXPECT_TRUE(ReadUntilClosed(s, 10000, &received));
  // A close without any answer is also accepted; anything that did come must be a 400.
  if (!received.empty()) {
    EXPECT_EQ(ParseResponse(received).status, 400);
  }
  closesocket(s);
}

TEST_F(WharfRobustnessTest, SlowDripIsCutOffByTheRequestTimeOut) {
  SOCKET s = Connect(Port());
  ASSERT_NE(s, INVALID_SOCKET);
  // No blank line ends this 25 + 8 + 1000 = 1033-byte head, so only the request time-out can end
  // the connection.
  const std::string drip = "GET /page.html HTTP/1.0\r\nX-Slow: " + std::string(1000, 's');
  const DWORD start = GetTickCount();
  std::size_t at = 0;
  std::string received;
  // Each round sends one more byte and then reads for up to 100 ms. The head arrives at roughly
  // ten bytes a second and could not be complete within the 15 s.
  const bool closed = PollUntil(15000, [&] {
    if (at < drip.size()) send(s, &drip[at++], 1, 0);
    return ReadUntilClosed(s, 100, &received);
  });
  EXPECT_TRUE(closed);
  // Unsigned tick arithmetic still gives the elapsed time across a wrap of GetTickCount. The 100
  // ms slack allows for the tick resolution.
  EXPECT_GE(GetTickCount() - start, static_cast<DWORD>(kRequestTimeoutMs) - 100);
  closesocket(s);
}

TEST_F(WharfRobustnessTest, ThousandIdleConnectionsAreBoundedAndTimedOut) {
  std::vector<SOCKET> idle;
  // Failed connects are only counted, so the check below shows how many of the 1000 got through.
  for (int i = 0; i < 1000; ++i) {
    SOCKET s = Connect(Port());
    if (s != INVALID_SOCKET) idle.push_back(s);
  }
  EXPECT_EQ(idle.size(), 1000u);
  EXPECT_LE(host->Status("connections"), kMaxConnections);
  // The idle ones are closed by the request time-out (or answered 503 beyond the limit).
  std::vector<SOCKET> open = idle;
  // Each round closes the sockets the server has closed and keeps the rest. With the 1500 ms
  // request time-out, all should be gone well within the 30 s.
  PollUntil(30000, [&] {
    std::vector<SOCKET> still;
    for (SOCKET s : open) {
      if (ClosedNow(s)) {
        closesocket(s);
      } else {
        still.push_back(s);
      }
    }
    open.swap(still);
    return open.empty();
  });
  EXPECT_EQ(open.size(), 0u) << "connections the server never closed";
  // Runs only when the expectation above failed, so these sockets do not outlive the test.
  for (SOCKET s : open) closesocket(s);
  // The server's own count must also drain to zero, or later tests that count connections would
  // start from a wrong figure.
  EXPECT_TRUE(host->WaitForStatus(
      "connections", [](long long n) { return n == 0; }, 5000));
}

// A host of its own with the shipped time-out and no shorter one for a crowded table, so no idle
// connection runs out of time while a test fills the table up, however slow the machine.
constexpr char kNoCrowdedTimeout[] = "60000";

// Each test starts its own host with its own limits through StartHost, which must be called first.
// Members are destroyed server before tree, and TearDown closes the clients before either.
class WharfConnectionTableTest : public ::testing::Test {
 protected:
  void StartHost(const std::map<std::string, std::string>& environment = {}) {
    for (const char* folder : {"pub", "priv", "log"}) tree.Folder(folder);
    tree.File("pub/page.html", "<p>page</p>");
    // The 16 MiB file is far more than the socket buffers hold, so an answer that the client
    // leaves unread stays under way.
    tree.File("pub/big.bin", std::string(16 * 1024 * 1024, 'b'));
    server = std::make_unique<WharfHost>(tree, environment);
    ASSERT_TRUE(server->Started());
  }

  void TearDown() override {
    for (SOCKET s : clients) closesocket(s);
  }

  // Idle connections: connected, nothing sent.
  void OpenIdle(int count, const char* sourceAddress = nullptr) {
    for (int i = 0; i < count; ++i) {
      const SOCKET s = Connect(server->Port(), sourceAddress);
      ASSERT_NE(s, INVALID_SOCKET) << "from " << (sourceAddress ? sourceAddress : "127.0.0.1");
      clients.push_back(s);
    }
  }

  bool WaitForConnections(long long expected) {
    return PollUntil(10000, [&] { return server->Status("connections") == expected; });
  }

  int Port() const { return server->Port(); }

  TempTree tree;
  std::unique_ptr<WharfHost> server;
  std::vector<SOCKET> clients;
};

TEST_F(WharfConnectionTableTest, AFullTableOfIdleConnectionsMakesRoomForANewOne) {
  StartHost(
      {{"WHARF_MAX_CONNECTIONS", "20"}, {"WHARF_CROWDED_REQUEST_TIMEOUT_MS", kNoCrowdedTimeout}});
  OpenIdle(20);
  ASSERT_TRUE(WaitForConnections(20));
  const HttpResponse r = Get(Port(), "/page.html");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<p>page</p>");
  // The oldest idle connection gave way; the newest is still open.
  EXPECT_TRUE(PollUntil(5000, [&] { return ClosedNow(clients.front()); }));
  EXPECT_FALSE(ClosedNow(clients.back()));
  // 20 idle connections less the one that gave way; the request's own connection must no longer be
  // counted.
  EXPECT_TRUE(WaitForConnections(19));
}

TEST_F(WharfConnectionTableTest, ServiceUnavailableOnlyWhenEverySlotIsAnswering) {
  StartHost(
      {{"WHARF_MAX_CONNECTIONS", "4"}, {"WHARF_CROWDED_REQUEST_TIMEOUT_MS", kNoCrowdedTimeout}});
  // Each asks for the big file and reads nothing, so every answer stays under way.
  for (int i = 0; i < 4; ++i) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    // Set before connect so the small receive window applies from the start and the server's send
    // of big.bin stalls.
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(Port()));
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    clients.push_back(s);
    const std::string request = "GET /big.bin HTTP/1.0\r\n\r\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
  }
  // Every client must first see the start of its answer, so all four slots are answering, not
  // idle, when the fifth request arrives.
  for (SOCKET s : clients) ASSERT_TRUE(PollUntil(5000, [&] { return Readable(s); }));
  const HttpResponse busy = Get(Port(), "/page.html");
  // With no idle connection to give way, the fifth request gets 503 with Connection: close.
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.Header("connection"), "close");
  for (SOCKET s : clients) closesocket(s);
  // Cleared so that TearDown does not close these sockets a second time.
  clients.clear();
  EXPECT_TRUE(WaitForConnections(0));
  EXPECT_EQ(Get(Port(), "/page.html").status, 200);
}

TEST_F(WharfConnectionTableTest, ThreeHundredIdleConnectionsDoNotDelayARequest) {
  StartHost({{"WHARF_CROWDED_REQUEST_TIMEOUT_MS", kNoCrowdedTimeout}});
  // Thirty from each of ten addresses: under the cap per address, over the table's 256.
  for (int i = 1; i <= 10; ++i) {
    const std::string address = "127.0.0." + std::to_string(i);
    OpenIdle(30, address.c_str());
  }
  ASSERT_EQ(clients.size(), 300u);
  // This is the default table of 256, the same as kMaxConnections, so 44 of the 300 are not held.
  EXPECT_TRUE(WaitForConnections(256));
  const DWORD start = GetTickCount();
  const HttpResponse r = GetFrom("127.0.0.11", Port(), "/page.html");
  EXPECT_EQ(r.status, 200);
  EXPECT_LT(GetTickCount() - start, 1000u);
}

TEST_F(WharfConnectionTableTest, OneAddressHoldsAtMostItsShareOfTheTable) {
  StartHost();
  OpenIdle(40, "127.0.0.1");
  // Forty connections come from one address, but only 32 are held, an eighth of the 256 slots.
  EXPECT_TRUE(WaitForConnections(32));
  const DWORD start = GetTickCount();
  const HttpResponse other = GetFrom("127.0.0.2", Port(), "/page.html");
  EXPECT_EQ(other.status, 200);
  EXPECT_LT(GetTickCount() - start, 1000u);
  // The crowding address itself is served too, in place of its own oldest idle connection.
  EXPECT_EQ(GetFrom("127.0.0.1", Port(), "/page.html").status, 200);
  // Giving way to the new request leaves 31 of this address's idle connections.
  EXPECT_TRUE(WaitForConnections(31));
}

TEST_F(WharfConnectionTableTest, ACrowdedTableClosesIdleConnectionsSooner) {
  StartHost({{"WHARF_MAX_CONNECTIONS", "8"}, {"WHARF_CROWDED_REQUEST_TIMEOUT_MS", "1000"}});
  OpenIdle(6);  // three quarters of 8: not yet crowded, the shipped 30 s hold
  ASSERT_TRUE(WaitForConnections(6));
  // Six of eight is not more than three quarters, so the oldest survives 2 s even though the
  // crowded time-out is 1 s.
  EXPECT_FALSE(PollUntil(2000, [&] { return ClosedNow(clients.front()); }));
  OpenIdle(1);  // now more than three quarters
  // The seventh connection makes the table crowded, so the oldest must now close, with 15 s
  // allowed.
  EXPECT_TRUE(PollUntil(15000, [&] { return ClosedNow(clients.front()); }));
}

TEST_F(WharfRobustnessTest, ConnectionCountFollowsOpenConnections) {
  SOCKET a = Connect(Port());
  SOCKET b = Connect(Port());
  // This relies on earlier tests having left no counted connection, which ThousandIdle waits for.
  EXPECT_TRUE(host->WaitForStatus(
      "connections", [](long long n) { return n == 2; }, 5000));
  closesocket(a);
  closesocket(b);
  EXPECT_TRUE(host->WaitForStatus(
      "connections", [](long long n) { return n == 0; }, 5000));
}

TEST_F(WharfRobustnessTest, GarbageBytesGetAnAnswerOrAClose) {
  // A fixed seed makes the twelve rounds the same on every run.
  std::mt19937 random(4711);
  for (int round = 0; round < 12; ++round) {
    // Lengths run from 1 to 30000, and every byte, NUL included, is random.
    std::string garbage(1 + random() % 30000, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    // Most rounds end their head; the others wait for the request time-out.
    if (round % 4 != 0) garbage += "\r\n\r\n";
    const HttpResponse r = Exchange(Port(), garbage, 0, 5000);
    // An empty raw answer means the server closed without replying, which is also accepted.
    if (!r.raw.empty()) {
      EXPECT_TRUE(r.status == 400 || r.status == 501 || r.status == 413) << r.statusLine;
    }
  }
}

TEST_F(WharfRobustnessTest, MemoryStaysBoundedAfterTheAbuse) {
  // Defined last in its suite, so without shuffling it runs after all the suite's other tests have
  // used the same host.
  const long long now = host->Status("memory");
  ASSERT_GT(now, 0);
  // Allows at most 32 MiB of growth over the figure taken at suite start.
  EXPECT_LT(now - baselineMemory, 32LL * 1024 * 1024) << "baseline " << baselineMemory;
}

}  // namespace
