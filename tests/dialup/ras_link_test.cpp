// RasLink on the stand-in rasapi32.dll of the build (loaded instead of the system's through
// WINEDLLOVERRIDES), steered through the stand-in's SimRasCommand.
#include "dialup/ras_link.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps every progress callback as a (state, error) pair in arrival order, so a test can compare
// the whole sequence at once; an empty list means nothing was reported.
class RecordingObserver : public DialObserver {
 public:
  void OnDialProgress(int rasState, int errorCode) override {
    reports.emplace_back(rasState, errorCode);
  }
  std::vector<std::pair<int, int>> reports;
};

class RasLinkTest : public testing::Test {
 protected:
  // Load has to come first because GetModuleHandleA only finds a module that is already loaded in
  // the process.
  void SetUp() override {
    // A fatal assertion here makes gtest skip the test body, so Sim is never called with a null
    // command.
    ASSERT_TRUE(link.Load());
    using Command = DWORD(WINAPI*)(const char*);
    FARPROC proc = GetProcAddress(GetModuleHandleA("rasapi32.dll"), "SimRasCommand");
    ASSERT_NE(proc, nullptr) << "the stand-in is not the library that was loaded";
    // Casting through void(*)() keeps compilers from warning about a conversion between unrelated
    // function types.
    command = reinterpret_cast<Command>(reinterpret_cast<void (*)()>(proc));
    // The loaded library keeps its entries and connections between tests in the same process, so
    // each test clears them first.
    Sim("reset");
  }
  void Sim(const std::string& line) { command(line.c_str()); }

  RasLink link;
  DWORD(WINAPI* command)(const char*) = nullptr;
  RecordingObserver observer;
};

TEST_F(RasLinkTest, DialsAnEntryAndHangsItUpAfterTheStatusPolls) {
  Sim("entry Provider dial_ms=100");
  // HangUpOwn must wait through these polls, because AnyConnectionUp is checked as soon as it
  // returns.
  Sim("hangup_polls 3");
  EXPECT_FALSE(link.AnyConnectionUp());
  const DWORD start = GetTickCount();
  ASSERT_TRUE(link.Dial({"Provider", "anna", "geheim"}, observer));
  // The unsigned difference of two GetTickCount values stays correct even if the counter wraps
  // between them.
  EXPECT_GE(GetTickCount() - start, 3000u) << "the dial waits 3 seconds first";
  EXPECT_TRUE(link.HasOwnConnection());
  EXPECT_TRUE(link.AnyConnectionUp());
  // A successful dial reports no progress, so the observer only ever hears of failures.
  EXPECT_TRUE(observer.reports.empty());

  EXPECT_TRUE(link.HangUpOwn());
  EXPECT_FALSE(link.HasOwnConnection());
  EXPECT_FALSE(link.AnyConnectionUp());
}

// When the dial fails without a handle, no status can be read and the state is reported as -1.
// When a handle exists, the state comes from that connection and the connection is then dropped.
TEST_F(RasLinkTest, DialFailuresAreReportedWithAndWithoutHandle) {
  Sim("entry Busy result=676 handle=0");
  EXPECT_FALSE(link.Dial({"Busy", "", ""}, observer));
  EXPECT_EQ(observer.reports, (std::vector<std::pair<int, int>>{{-1, 676}}));
  EXPECT_FALSE(link.HasOwnConnection());

  Sim("entry Denied result=691");
  EXPECT_FALSE(link.Dial({"Denied", "anna", "falsch"}, observer));
  ASSERT_EQ(observer.reports.size(), 2u);
  EXPECT_EQ(observer.reports[1], std::make_pair(5, 691));
  EXPECT_FALSE(link.HasOwnConnection());
  EXPECT_FALSE(link.AnyConnectionUp()) << "the half-open connection is hung up";
}

TEST_F(RasLinkTest, HangUpOwnLeavesOtherConnectionsAndHangUpAllDoesNot) {
  // The "user" command adds a connection that RasLink did not dial, so HangUpOwn must leave it up.
  Sim("entry Provider");
  Sim("user Arbeit");
  ASSERT_TRUE(link.Dial({"Provider", "", ""}, observer));
  EXPECT_TRUE(link.HangUpOwn());
  EXPECT_TRUE(link.AnyConnectionUp());
  EXPECT_NE(link.FindByEntryName("Arbeit"), nullptr);

  link.HangUpAll();
  EXPECT_FALSE(link.AnyConnectionUp());
}

// The match goes one way only: a connection's name must be contained in the name asked for.
// "Provider" is inside "Provider 2", but "Prov" does not contain "Provider".
TEST_F(RasLinkTest, FindsAnEntryWhoseNameIsPartOfTheGivenOne) {
  Sim("user Provider");
  EXPECT_NE(link.FindByEntryName("Provider 2"), nullptr);
  EXPECT_EQ(link.FindByEntryName("Prov"), nullptr);
}

// Twenty connections, 101 through 120, are made. Only 101 through 116 can be found, so connections
// are read into room for 16 records and no more.
TEST_F(RasLinkTest, SeesOnlyTheFirstSixteenConnections) {
  for (int i = 1; i <= 20; ++i) Sim("user Verbindung " + std::to_string(100 + i));
  EXPECT_TRUE(link.AnyConnectionUp());
  EXPECT_NE(link.FindByEntryName("Verbindung 116"), nullptr);
  EXPECT_EQ(link.FindByEntryName("Verbindung 117"), nullptr);
}

// Seventy entries force EnumerateEntries past its first buffer. The "alt" entry that was already
// in the list must be replaced, not appended to.
TEST_F(RasLinkTest, EnumeratesMoreEntriesThanTheFirstBufferHolds) {
  for (int i = 0; i < 70; ++i) Sim("entry Eintrag " + std::to_string(i));
  std::vector<std::string> entries{"alt"};
  ASSERT_TRUE(link.EnumerateEntries(entries));
  ASSERT_EQ(entries.size(), 70u);
  EXPECT_EQ(entries.front(), "Eintrag 0");
  EXPECT_EQ(entries.back(), "Eintrag 69");
}

// When the library cannot be loaded, every call fails or does nothing, the entry list is emptied,
// and the observer hears nothing.
TEST(RasLinkWithoutLibraryTest, EveryOperationDoesNothing) {
  RasLink link("no_such_rasapi.dll");
  RecordingObserver observer;
  EXPECT_FALSE(link.Load());
  EXPECT_FALSE(link.AnyConnectionUp());
  EXPECT_FALSE(link.Dial({"Provider", "", ""}, observer));
  EXPECT_FALSE(link.HangUpOwn());
  link.HangUpAll();
  std::vector<std::string> entries{"alt"};
  EXPECT_FALSE(link.EnumerateEntries(entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(observer.reports.empty());
}

}  // namespace
