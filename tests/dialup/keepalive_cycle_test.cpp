/*
 * Checks the keepalive helpers without any network. ChooseKeepaliveCodes picks the pair of codes
 * for the online side and the web-server side from the session state, the two feature requests,
 * two report flags it may clear, and a count of answers. KeepaliveUrl builds the request URL from
 * a KeepaliveQuery, and IndexFilePath names the index file inside a folder.
 */
#include <gtest/gtest.h>

#include "dialup/keepalive_cycle.h"

namespace {

constexpr auto kNone = FeatureRequest::None;
constexpr auto kActive = FeatureRequest::Active;
constexpr auto kRequested = FeatureRequest::Requested;

// Traced from the table: an Active feature whose flag is still set, with no answer yet, reports 4
// and clears its flag; later reports give 5. A Requested online feature reports 0 and keeps its
// flag. The test states report 6 for the online side whether it is Requested or Active, and the
// shared state reports 7 for its active side.
TEST(KeepaliveCycleTest, CodesFollowStateRequestsPostFlagsAndAnswers) {
  const struct {
    const char* name;
    OnlineState state;
    FeatureRequest online, webServer;
    int onlineFlag, webServerFlag, done;
    KeepaliveCodes expected;
    int onlineFlagAfter, webServerFlagAfter;
  } cases[] = {
      {"first report", OnlineState::SignalDialUp, kActive, kNone, 1, 0, 0, {4, 0}, 0, 0},
      {"flag already reported", OnlineState::SignalDialUp, kActive, kNone, 0, 0, 0, {5, 0}, 0, 0},
      {"after an answer", OnlineState::SignalDialUp, kActive, kActive, 1, 1, 1, {5, 5}, 0, 0},
      {"both first", OnlineState::SignalLan, kActive, kActive, 1, 1, 0, {4, 4}, 0, 0},
      {"requested only", OnlineState::SignalDialUp, kRequested, kNone, 1, 0, 0, {0, 0}, 1, 0},
      {"web server alone", OnlineState::SignalDialUp, kNone, kActive, 0, 1, 0, {0, 4}, 0, 0},
      {"test", OnlineState::TestDialUp, kRequested, kNone, 1, 0, 0, {6, 0}, 0, 0},
      {"test on the network card", OnlineState::TestLan, kActive, kActive, 1, 1, 0, {6, 4}, 0, 0},
      {"test, web server reported",
       OnlineState::TestDialUp,
       kActive,
       kActive,
       0,
       0,
       3,
       {6, 5},
       0,
       0},
      {"shared", OnlineState::SharedOnline, kActive, kNone, 1, 1, 0, {7, 0}, 0, 1},
      {"shared web server", OnlineState::SharedOnline, kNone, kActive, 0, 1, 2, {0, 7}, 0, 0},
      {"nothing active", OnlineState::Idle, kNone, kNone, 0, 0, 0, {0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags are copied into locals because the function takes them by reference and may clear
    // them.
    int onlineFlag = c.onlineFlag;
    int webServerFlag = c.webServerFlag;
    EXPECT_EQ(
        ChooseKeepaliveCodes(c.state, c.online, c.webServer, onlineFlag, webServerFlag, c.done),
        c.expected);
    EXPECT_EQ(onlineFlag, c.onlineFlagAfter);
    EXPECT_EQ(webServerFlag, c.webServerFlagAfter);
  }
}

// The counter 2 appears as icallcount=3, keepalivesAnswered 5 as seqnr=5, and the codes {5, 0} as
// type and fktype, as kBase shows.
KeepaliveQuery Query() {
  return {.host = "ack.tolvane.net",
          .user = "hans",
          .keepalivesAnswered = 5,
          .fromIsdn = "0731608245",
          .msnListVersion = "3",
          .cryptedPassword = "d47674ac2c7e54972b55dccb0338e717",
          .acknowledgeCounter = 2,
          .codes = {5, 0},
          .server = std::nullopt};
}

constexpr char kBase[] =
    "http://ack.tolvane.net/keepalive.php?login=hans&seqnr=5&fromisdn=0731608245&version=FR205"
    "&msnlistversion=3&password=d47674ac2c7e54972b55dccb0338e717&icallcount=3&type=5&fktype=0";

// Server fields follow the fixed part in the order indexdate, indexsize, openprocs. reportIndex
// false leaves out the index pair, and an unknown size or an empty date still emits the key with
// an empty value.
TEST(KeepaliveCycleTest, UrlCarriesTheWebServerFieldsOnlyWhileTheServerRuns) {
  EXPECT_EQ(KeepaliveUrl(Query()), kBase);

  KeepaliveQuery running = Query();
  running.server = KeepaliveServerFields{
      .reportIndex = true, .indexSize = 4711, .indexDate = "20261213053051", .openConnections = 2};
  EXPECT_EQ(KeepaliveUrl(running),
            std::string(kBase) + "&indexdate=20261213053051&indexsize=4711&openprocs=2");

  running.server->reportIndex = false;
  EXPECT_EQ(KeepaliveUrl(running), std::string(kBase) + "&openprocs=2");

  running.server = KeepaliveServerFields{
      .reportIndex = true, .indexSize = std::nullopt, .indexDate = "", .openConnections = 0};
  EXPECT_EQ(KeepaliveUrl(running), std::string(kBase) + "&indexdate=&indexsize=&openprocs=0");
}

// Folder and file name are joined by one backslash, added only when the folder does not already
// end in one, so an empty folder yields a path starting with the backslash.
TEST(KeepaliveCycleTest, IndexFileLiesInThePublicFolder) {
  EXPECT_EQ(IndexFilePath("C:\\Web\\Weltweit"), "C:\\Web\\Weltweit\\lumbrel_new.lbd");
  EXPECT_EQ(IndexFilePath("C:\\Web\\Weltweit\\"), "C:\\Web\\Weltweit\\lumbrel_new.lbd");
  EXPECT_EQ(IndexFilePath(""), "\\lumbrel_new.lbd");
}

}  // namespace
