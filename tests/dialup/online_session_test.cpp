/*
 * Drives an online session through SessionFixture, whose clock, dial-up link, keepalive sender and
 * settings stand in for the real ones and whose journal records what the session did as prefixed
 * lines. Tests advance time with RunSeconds or RunToNextFiveSecondStep, optionally giving the
 * outcome that keepalive answers should have. They then compare journal order, the session's state
 * and request fields, and the keepalive code pairs sent. A second group hands raw answer texts to
 * OnKeepaliveDone, and the last test checks how a period override text is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "service/service_request.h"
#include "session_fixture.h"

namespace {

using testing::ElementsAre;

// Outcomes handed to the run helpers as the answer that keepalives sent during that run receive.
constexpr auto kNoDecision = KeepaliveOutcome::NoDecision;
constexpr auto kStayOnline = KeepaliveOutcome::StayOnline;

// GoOnline, the dial on the next five-second step, the connection seen on the one after.
void DialOnSignal(SessionFixture& f) {
  f.session.GoOnline();
  f.RunToNextFiveSecondStep();
  f.RunToNextFiveSecondStep();
}

int64_t Elapsed(SessionFixture& f) {
  return f.session.ElapsedOnlineSeconds();
}

// GoOnline two seconds into the run does not dial at once. The dial waits for the next five-second
// step and is preceded first by its log line and then by the GoOnline_Pre event.
TEST(OnlineSessionTest, GoOnlineDialsOnTheNextFiveSecondStepAfterThePreEvent) {
  SessionFixture f;
  f.RunSeconds(2);
  f.session.GoOnline();
  f.RunSeconds(2);
  EXPECT_TRUE(f.link.dials.empty());

  f.RunToNextFiveSecondStep();
  ASSERT_EQ(f.link.dials.size(), 1u);
  EXPECT_EQ(f.link.dials[0].entry, "Provider");
  EXPECT_EQ(f.link.dials[0].userName, "anna");
  EXPECT_EQ(f.link.dials[0].password, "geheim");
  const int logged = f.IndexOf("log: Einwahl wurde ausgelöst (Provider)");
  const int pre = f.IndexOf("event: GoOnline_Pre");
  const int dial = f.IndexOf("dial: Provider");
  ASSERT_GE(logged, 0);
  EXPECT_LT(logged, pre);
  EXPECT_LT(pre, dial);
  EXPECT_FALSE(f.Has("event: FKGoOnline_Pre"));
  EXPECT_EQ(f.session.state, OnlineState::SignalDialUp);
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::Active);

  // The monitor sees the dialled connection at the following step.
  f.RunToNextFiveSecondStep();
  const int online = f.IndexOf("log: Online-Verbindung besteht");
  ASSERT_GT(online, dial);
  EXPECT_GT(f.IndexOf("event: GoOnline_Post"), online);
  EXPECT_GT(f.IndexOf("sound: online.wav"), online);
  EXPECT_EQ(f.session.believedOnline, 1);
  EXPECT_EQ(f.status.types.back(), StatusType::Connected);
}

TEST(OnlineSessionTest, FirstKeepaliveOfASignalDialCarriesCode4AndLaterOnes5) {
  SessionFixture f;
  DialOnSignal(f);
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/0"));
  // seqnr is 0 because no keepalive has been answered yet.
  EXPECT_EQ(f.keepalives.urls[0],
            "http://ack.test:8080/keepalive.php?login=hans&seqnr=0&fromisdn=0731608245"
            "&version=FR205&msnlistversion=17&password=5f933566e6a228758725650790720349"
            "&icallcount=1&type=4&fktype=0");

  f.RunSeconds(30);
  EXPECT_EQ(f.keepalives.urls.size(), 1u) << "the period is more than 30 seconds";
  f.RunSeconds(1);
  // Keepalives come 31 seconds apart: 30 + 1 + 62 = 93 seconds are three spacings, giving four
  // keepalives in all, the last with seqnr 3.
  f.RunSeconds(62);
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/0", "5/0", "5/0", "5/0"));
  EXPECT_EQ(QueryValue(f.keepalives.urls[3], "seqnr"), "3");
}

TEST(OnlineSessionTest, TimeoutSendsTheWarningKeepaliveTenSecondsBeforeAndThenHangsUp) {
  SessionFixture f;
  // With a 60-minute time-out (3600 s), the warning keepalive 2/2 goes out at 3590 s elapsed and
  // the hang-up comes at 3601 s.
  f.settings.OnlineTimeout = 60;
  DialOnSignal(f);
  while (Elapsed(f) < 3589) f.RunSeconds(1);
  EXPECT_FALSE(f.Has("keepalive: 2/2"));

  f.RunSeconds(1);
  EXPECT_EQ(Elapsed(f), 3590);
  EXPECT_EQ(f.KeepaliveCodesSent().back(), "2/2");
  EXPECT_TRUE(f.Has("log: in 10 Sek. Timeout von 60 Minuten erreicht"));

  f.RunSeconds(10);
  EXPECT_TRUE(f.link.ownConnection) << "the hang-up comes after the time-out, not at it";
  f.RunSeconds(1);
  EXPECT_FALSE(f.link.ownConnection);
  const int timeout =
      f.IndexOf("log: Timeout von 60 Minuten erreicht: Verbindungstrennung auslösen");
  ASSERT_GE(timeout, 0);
  EXPECT_LT(timeout, f.IndexOf("event: GoOffline_Pre"));
  EXPECT_LT(f.IndexOf("log: Auflegen (TW LB) wurde ausgelöst"), f.IndexOf("hang up own"));
  EXPECT_TRUE(f.Has("log: keine Verbindung besteht"));
  EXPECT_TRUE(f.Has("event: GoOffline_Post"));
  EXPECT_EQ(f.Entries("keepalive: 2/2").size(), 1u);
  EXPECT_EQ(f.session.state, OnlineState::Idle);
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::None);
  EXPECT_EQ(f.session.ownSession, 0);
}

TEST(OnlineSessionTest, TimeoutWarningIsNotLostWhenItsSecondIsSkipped) {
  SessionFixture f;
  // OnlineTimeout 2 puts the time-out at 120 s and the warning at 110 s. The jump from about 105 s
  // skips 110, yet the warning goes out once on the next tick, and the hang-up follows once 120 s
  // are past.
  f.settings.OnlineTimeout = 2;
  DialOnSignal(f);
  while (Elapsed(f) < 105) f.RunSeconds(1);
  // The user-interface thread was blocked across the warning's second.
  f.clock.milliseconds += 10'000;
  f.RunSeconds(1);
  EXPECT_EQ(f.Entries("keepalive: 2/2").size(), 1u);
  EXPECT_TRUE(f.link.ownConnection);
  f.RunSeconds(10);
  EXPECT_EQ(f.Entries("keepalive: 2/2").size(), 1u);
  EXPECT_FALSE(f.link.ownConnection);
}

// The fourth answer without a decision keeps the line, and the fifth hangs up in the same step,
// without the log line that refuses to disconnect.
TEST(OnlineSessionTest, FiveAnswersWithoutDecisionHangUp) {
  SessionFixture f;
  f.session.GoOnline();
  f.RunToNextFiveSecondStep(kNoDecision);
  f.RunToNextFiveSecondStep(kNoDecision);
  while (f.keepalives.urls.size() < 4) f.RunSeconds(1, kNoDecision);
  EXPECT_EQ(f.session.keepaliveFailures, 4);
  EXPECT_TRUE(f.link.ownConnection);

  while (f.keepalives.urls.size() < 5) f.RunSeconds(1, kNoDecision);
  EXPECT_FALSE(f.link.ownConnection) << "the fifth failure hangs up at once";
  const int unreachable = f.IndexOf("log: Server nicht erreichbar, Verbindungstrennung auslösen");
  ASSERT_GE(unreachable, 0);
  EXPECT_LT(unreachable, f.IndexOf("hang up own"));
  EXPECT_FALSE(f.Has("log: Verbindung wird nicht getrennt, da TW noch aktiv"));
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::None);
}

// A StayOnline answer after four failures resets the count to 0, so 300 more seconds of StayOnline
// answers keep the line.
TEST(OnlineSessionTest, FourAnswersWithoutDecisionThenStayOnlineKeepTheLine) {
  SessionFixture f;
  f.session.GoOnline();
  f.RunToNextFiveSecondStep(kNoDecision);
  f.RunToNextFiveSecondStep(kNoDecision);
  while (f.keepalives.urls.size() < 4) f.RunSeconds(1, kNoDecision);
  while (f.keepalives.urls.size() < 5) f.RunSeconds(1, kStayOnline);
  EXPECT_EQ(f.session.keepaliveFailures, 0);

  f.RunSeconds(300, kStayOnline);
  EXPECT_TRUE(f.link.ownConnection);
  EXPECT_FALSE(f.Has("log: Server nicht erreichbar, Verbindungstrennung auslösen"));
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::Active);
}

// With refuse set, a keepalive that cannot even be started counts as a failure. The attempt after
// dialling plus four more 31-second spacings make five, and the hang-up shows one second later.
TEST(OnlineSessionTest, FailedKeepaliveStartsCountAsFailures) {
  SessionFixture f;
  f.keepalives.refuse = true;
  DialOnSignal(f);
  f.RunSeconds(4 * 31);
  EXPECT_EQ(f.session.keepaliveFailures, 5);
  f.RunSeconds(1);
  EXPECT_FALSE(f.link.ownConnection);
  EXPECT_TRUE(f.Has("log: Server nicht erreichbar, Verbindungstrennung auslösen"));
}

// A connection the user made is taken up as SharedOnline on the next step, but with no request
// active nothing is reported.
TEST(OnlineSessionTest, GoOnlineSharesTheUsersConnectionAndGoOfflineLeavesItUp) {
  SessionFixture f;
  f.link.userConnection = true;
  f.RunToNextFiveSecondStep();
  EXPECT_EQ(f.session.state, OnlineState::SharedOnline);
  EXPECT_TRUE(f.Has("log: Online-Verbindung besteht"));
  EXPECT_TRUE(f.keepalives.urls.empty()) << "no request, no keepalive";

  // GoOnline over a shared connection does not dial; it reports 7/0 every period instead.
  f.session.GoOnline();
  f.RunToNextFiveSecondStep();
  EXPECT_TRUE(f.link.dials.empty());
  EXPECT_EQ(f.session.state, OnlineState::SharedOnline);
  EXPECT_TRUE(f.Has("log: Einwahl sollte ausgelöst werden, Verbindung besteht aber schon"));
  EXPECT_TRUE(f.Has("status: 6"));
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("7/0"));
  f.RunSeconds(31);
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("7/0", "7/0"));

  const size_t before = f.journal.size();
  // The whole GoOffline sequence runs inside the call: it announces 1/0 and then leaves the user's
  // connection up.
  f.session.GoOffline();
  const Journal hangUp(f.journal.begin() + static_cast<long>(before), f.journal.end());
  EXPECT_THAT(hangUp, ElementsAre("event: GoOffline_Pre",
                                  "log: Server-Signal zum Auflegen (TW) erhalten", "keepalive: 1/0",
                                  "log: Verbindung wird nicht getrennt, da nur Mitnutzung",
                                  "status: 7", "event: GoOffline_Post"));
  EXPECT_TRUE(f.link.userConnection);
  EXPECT_EQ(f.session.state, OnlineState::SharedOnline);
  EXPECT_EQ(f.session.ownSession, 0);

  // No keepalive follows once the shared session has ended: 7/0, 7/0 and 1/0 make three.
  f.RunSeconds(60);
  EXPECT_EQ(f.keepalives.urls.size(), 3u) << "the shared session has ended";
}

// With the keepalive worker still busy, GoOffline waits for it in 12 steps of 500 ms on the
// fixture clock and then returns, so the wait is bounded at 6 s.
TEST(OnlineSessionTest, GoOfflineWaitsBoundedForTheAnnouncingKeepalive) {
  SessionFixture f;
  f.link.userConnection = true;
  f.RunToNextFiveSecondStep();
  f.session.GoOnline();
  f.RunToNextFiveSecondStep();
  f.keepalives.workerRunning = true;
  const int64_t start = f.clock.milliseconds;
  f.session.GoOffline();
  EXPECT_EQ(f.clock.milliseconds - start, 12 * 500);
}

// FKGoOnline makes the first keepalive 4/4 and adds the FKGoOnline_Pre event.
TEST(OnlineSessionTest, GoOfflineForOnlineSwitchingKeepsTheLineWhileTheWebServerIsActive) {
  SessionFixture f;
  f.session.FKGoOnline();
  DialOnSignal(f);
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/4"));
  EXPECT_TRUE(f.Has("event: FKGoOnline_Pre"));

  // GoOffline clears only the online request and announces 1/0 at once. The active web server
  // keeps the line and the own session, so the next period reports only the web server, with 0/5.
  f.session.GoOffline();
  EXPECT_TRUE(f.Has("log: Verbindung wird nicht getrennt, da LB noch aktiv"));
  EXPECT_FALSE(f.Has("hang up own"));
  EXPECT_TRUE(f.link.ownConnection);
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::None);
  EXPECT_EQ(f.session.webServerRequest, FeatureRequest::Active);
  EXPECT_EQ(f.session.ownSession, 1);

  f.RunSeconds(31);
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/4", "1/0", "0/5"));
}

// A dial that fails without a handle logs state -1 with error 678, shows the failure and returns
// to Idle.
TEST(OnlineSessionTest, DialFailingWithoutHandleShowsTheFailureAndStopsDialling) {
  SessionFixture f;
  f.link.nextResult = FakeLink::DialResult::FailsWithoutHandle;
  f.session.GoOnline();
  f.RunToNextFiveSecondStep();
  EXPECT_TRUE(f.Has("log: Status -1 \"Fehler \", Fehler 678 \"Keine Antwort.\" "));
  EXPECT_TRUE(f.Has("log: Fehler bei Verbindung"));
  EXPECT_TRUE(f.Has("status: 1 error 678"));
  EXPECT_EQ(f.status.types.back(), StatusType::Failed);
  EXPECT_TRUE(f.Has("sound: error_connection.wav"));
  EXPECT_EQ(f.session.state, OnlineState::Idle);

  // Nothing was there to hang up, so nothing clears the dial: no further attempt.
  f.RunSeconds(60);
  EXPECT_EQ(f.link.dials.size(), 1u);
  EXPECT_EQ(f.session.dialling, 1);
}

// A dial that fails with a handle logs the given state 5 and error 691 and hangs that handle up.
// It is retried on each following five-second step up to five dials in all, and GoOnline_Pre is
// raised only for the first of them.
TEST(OnlineSessionTest, DialFailingWithHandleHangsItUpAndTriesAgainWithoutThePreEvent) {
  SessionFixture f;
  f.link.nextResult = FakeLink::DialResult::FailsWithHandle;
  f.link.failureState = 5;
  f.link.failureError = 691;
  f.session.GoOnline();
  f.RunToNextFiveSecondStep();
  EXPECT_TRUE(
      f.Has("log: Status 5 \"Authentifizierung beginnt\", Fehler 691 \"Zugriff wurde "
            "verweigert, da der Username und/oder das Passwort in dieser Domain ungültig "
            "sind.\" "));
  EXPECT_LT(f.IndexOf("log: Auflegen () wurde ausgelöst"), f.IndexOf("hang up own"));
  EXPECT_EQ(f.status.types.back(), StatusType::Failed);

  f.RunToNextFiveSecondStep();
  f.RunToNextFiveSecondStep();
  f.RunToNextFiveSecondStep();
  f.RunToNextFiveSecondStep();
  EXPECT_EQ(f.link.dials.size(), 5u);
  EXPECT_EQ(f.Entries("event: GoOnline_Pre").size(), 1u);
  f.RunSeconds(60);
  EXPECT_EQ(f.link.dials.size(), 5u) << "five attempts per request";
}

// ConnectionType 1 puts the connection name into the log and goes straight to SignalLan without
// dialling.
TEST(OnlineSessionTest, NetworkCardModeNeverDials) {
  SessionFixture f;
  f.settings.OnlineDUNConnection = "LAN - per Netzwerkkarte";
  f.settings.ConnectionType = 1;
  f.session.GoOnline();
  f.RunToNextFiveSecondStep();
  EXPECT_TRUE(f.link.dials.empty());
  EXPECT_EQ(f.session.state, OnlineState::SignalLan);
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::Active);
  EXPECT_TRUE(f.Has("log: Einwahl wurde ausgelöst (LAN - per Netzwerkkarte)"));
  EXPECT_TRUE(f.Has("event: GoOnline_Post"));
  EXPECT_TRUE(f.Has("log: Online-Verbindung besteht"));
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/0"));

  f.RunSeconds(300);
  EXPECT_TRUE(f.link.dials.empty());
  // 300 s at the 31-second spacing add nine keepalives to the first, ten in all.
  EXPECT_EQ(f.KeepaliveCodesSent().size(), 10u);

  // GoOffline on the network card only logs that the connection is shared and returns to Idle.
  f.session.GoOffline();
  EXPECT_TRUE(f.Has("log: Verbindung wird nicht getrennt, da nur Mitnutzung"));
  EXPECT_EQ(f.session.state, OnlineState::Idle);
  f.RunSeconds(60);
  EXPECT_TRUE(f.link.dials.empty());
}

// TestDial sets TestDialUp at once. The next step raises GoOnline_Pre, and the one after opens the
// cockpit and reports 6/0.
TEST(OnlineSessionTest, TestDialOpensTheCockpitAndReportsAsTest) {
  SessionFixture f;
  f.session.TestDial();
  EXPECT_EQ(f.session.state, OnlineState::TestDialUp);
  f.RunToNextFiveSecondStep();
  EXPECT_TRUE(f.Has("event: GoOnline_Pre"));
  f.RunToNextFiveSecondStep();
  EXPECT_TRUE(f.Has("cockpit"));
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("6/0"));
}

// UserHangUp announces itself with 3/3 before hanging up, and clears the own session and the
// request.
TEST(OnlineSessionTest, UserHangUpAnnouncesItselfAndEndsTheSession) {
  SessionFixture f;
  DialOnSignal(f);
  f.session.UserHangUp();
  EXPECT_EQ(f.KeepaliveCodesSent().back(), "3/3");
  EXPECT_LT(f.IndexOf("keepalive: 3/3"), f.IndexOf("log: Auflegen (TW) wurde ausgelöst"));
  EXPECT_FALSE(f.link.ownConnection);
  EXPECT_EQ(f.session.ownSession, 0);
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::None);

  // A connection the user makes later is not taken for the ended session.
  f.link.userConnection = true;
  const size_t sent = f.keepalives.urls.size();
  f.RunSeconds(60);
  EXPECT_EQ(f.session.state, OnlineState::SharedOnline);
  // SharedOnline with no request sends no keepalive.
  EXPECT_EQ(f.keepalives.urls.size(), sent);
}

TEST(OnlineSessionTest, ServiceHangUpAnswerEndsTheSession) {
  SessionFixture f;
  DialOnSignal(f);
  // The answer's parser marks what the service asked to end.
  f.session.onlineRequest = FeatureRequest::HangUpRequested;
  f.session.OnKeepaliveAnswer(KeepaliveOutcome::HangUp);
  EXPECT_TRUE(f.Has("log: Server verlangt Trennung der Leitung"));
  EXPECT_FALSE(f.link.ownConnection);
  EXPECT_EQ(f.session.state, OnlineState::Idle);
  EXPECT_TRUE(f.Has("sound: offline.wav"));
}

// The owed acknowledgement is not sent on the dial step, only after the connection has been logged
// as up.
TEST(OnlineSessionTest, OwedAcknowledgementsGoOutWhenTheConnectionIsSeen) {
  SessionFixture f;
  f.settings.AcknowledgeCounter = 2;
  f.session.GoOnline();
  f.RunToNextFiveSecondStep();
  EXPECT_FALSE(f.Has("acknowledgement"));
  f.RunToNextFiveSecondStep();
  EXPECT_LT(f.IndexOf("log: Online-Verbindung besteht"), f.IndexOf("acknowledgement"));
}

// Dropping the fake link's own connection lets the next step's monitor find no connection.
TEST(OnlineSessionTest, LineDropSeenByTheMonitorGoesOffline) {
  SessionFixture f;
  DialOnSignal(f);
  f.link.ownConnection = false;
  f.RunToNextFiveSecondStep();
  EXPECT_TRUE(f.Has("log: keine Verbindung besteht"));
  EXPECT_EQ(f.status.types.back(), StatusType::Ended);
  EXPECT_EQ(f.session.state, OnlineState::Idle);
  EXPECT_EQ(f.session.believedOnline, 0);
}

// After five answered keepalives with one acknowledgement owed, the acknowledgement goes out just
// before the next keepalive, which carries seqnr 5 and icallcount 2.
TEST(OnlineSessionTest, FifthAnsweredKeepaliveSendsTheOwedAcknowledgementFirst) {
  SessionFixture f;
  DialOnSignal(f);
  while (f.session.keepalivesAnswered < 5) f.RunSeconds(1);
  f.settings.AcknowledgeCounter = 1;
  // The run below passes std::nullopt as the outcome and stops as soon as a keepalive has been
  // sent.
  const size_t sent = f.keepalives.urls.size();
  while (f.keepalives.urls.size() == sent) f.RunSeconds(1, std::nullopt);
  ASSERT_GE(f.journal.size(), 2u);
  EXPECT_EQ(f.journal[f.journal.size() - 2], "acknowledgement");
  EXPECT_EQ(QueryValue(f.keepalives.urls.back(), "seqnr"), "5");
  EXPECT_EQ(QueryValue(f.keepalives.urls.back(), "icallcount"), "2");
}

// A due keepalive (lastKeepalive 30 s back) with no feature request set sends nothing, yet
// lastKeepalive moves to the current elapsed time.
TEST(OnlineSessionTest, NothingToReportSendsNothingButRestartsThePeriod) {
  SessionFixture f;
  f.session.state = OnlineState::SignalLan;
  f.session.ownSession = 1;
  f.session.lastKeepalive = -30;
  f.RunSeconds(1);
  EXPECT_TRUE(f.keepalives.urls.empty());
  EXPECT_EQ(f.session.lastKeepalive, Elapsed(f));
}

// --- Keepalive answers as the worker brings them back ------------------------------------------

constexpr char kStayOnlineAnswer[] =
    "<VELTRIX-DOCUMENT>\n<ACKEVENT>\n<SIGNAL>\n<NAME>StayOnline</NAME>\n</SIGNAL>\n";
constexpr char kGoOfflineAnswer[] =
    "<VELTRIX-DOCUMENT>\n<ACKEVENT>\n<SIGNAL>\n<NAME>GoOffline</NAME>\n</SIGNAL>\n";

// complete is the transfer result handed to OnKeepaliveDone; the cases below use 0 for a failed
// transfer.
void AnswerKeepalive(SessionFixture& f, const std::string& answer, int complete = 1) {
  auto request = std::make_unique<ServiceRequest>();
  request->answer = answer;
  request->complete = complete;
  f.session.OnKeepaliveDone(std::move(request));
}

TEST(OnlineSessionKeepaliveDoneTest, AnswerDecidesWhetherTheLineStays) {
  struct Case {
    const char* name;
    std::string answer;
    int complete;
    int answered;  // keepalives answered afterwards
    int failures;
    bool lineUp;
  };
  // Traced from the cases: a StayOnline answer raises keepalivesAnswered from 1 to 2, and a
  // GoOffline answer hangs up without raising it. An answer without a decision, with a self-closed
  // root tag, with a broken section after the decision, or with no body counts one failure. A
  // transfer with complete 0 changes none of the three values.
  const Case cases[] = {
      {"stay online", kStayOnlineAnswer, 1, 2, 0, true},
      {"signal names are not case-sensitive",
       "<VELTRIX-DOCUMENT>\n<ACKEVENT>\n<SIGNAL>\n<NAME>stayonline</NAME>\n</SIGNAL>\n", 1, 2, 0,
       true},
      {"go offline", kGoOfflineAnswer, 1, 1, 0, false},
      {"no decision", "<VELTRIX-DOCUMENT>\n", 1, 1, 1, true},
      {"root tag of an acknowledgement answer",
       "<VELTRIX-DOCUMENT/>\n<ACKEVENT>\n<SIGNAL>\n"
       "<NAME>StayOnline</NAME>\n</SIGNAL>\n",
       1, 1, 1, true},
      {"broken error section after the decision",
       std::string(kStayOnlineAnswer) + "</ACKEVENT>\n<ERROR>\n<NUMBER>3</NUMBER>\n", 1, 1, 1,
       true},
      {"empty body", "", 1, 1, 1, true},
      {"failed transfer changes nothing", kGoOfflineAnswer, 0, 1, 0, true},
  };
  // Each case gets a fresh fixture, so counts and the link state do not carry over between cases.
  for (const Case& c : cases) {
    SessionFixture f;
    DialOnSignal(f);  // the first keepalive has had its stay-online answer
    ASSERT_EQ(f.session.keepalivesAnswered, 1) << c.name;
    AnswerKeepalive(f, c.answer, c.complete);
    EXPECT_EQ(f.session.keepalivesAnswered, c.answered) << c.name;
    EXPECT_EQ(f.session.keepaliveFailures, c.failures) << c.name;
    EXPECT_EQ(f.link.ownConnection, c.lineUp) << c.name;
  }
}

// The go-offline answer logs the request, raises GoOffline_Pre, logs and performs the hang-up,
// logs the lost connection and then raises GoOffline_Post.
TEST(OnlineSessionKeepaliveDoneTest, GoOfflineAnswerHangsUpTheOwnConnection) {
  SessionFixture f;
  DialOnSignal(f);
  AnswerKeepalive(f, kGoOfflineAnswer);
  const int asked = f.IndexOf("log: Server verlangt Trennung der Leitung");
  const int hangUp = f.IndexOf("log: Auflegen (TW) wurde ausgelöst");
  ASSERT_GE(asked, 0);
  EXPECT_LT(asked, f.IndexOf("event: GoOffline_Pre"));
  EXPECT_LT(f.IndexOf("event: GoOffline_Pre"), hangUp);
  EXPECT_LT(hangUp, f.IndexOf("hang up own"));
  EXPECT_LT(f.IndexOf("hang up own"), f.IndexOf("log: keine Verbindung besteht"));
  EXPECT_GT(f.IndexOf("event: GoOffline_Post"), hangUp);
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::None);
  EXPECT_EQ(f.session.state, OnlineState::Idle);
  EXPECT_EQ(f.session.ownSession, 0);
  // The service's hang-up is not announced with a keepalive of its own.
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/0"));
}

// With the web server still active, the go-offline answer clears only the online request and keeps
// the line.
TEST(OnlineSessionKeepaliveDoneTest, GoOfflineAnswerKeepsTheLineWhileTheWebServerIsActive) {
  SessionFixture f;
  f.session.FKGoOnline();
  DialOnSignal(f);
  AnswerKeepalive(f, kGoOfflineAnswer);
  EXPECT_TRUE(f.Has("log: Verbindung wird nicht getrennt, da LB noch aktiv"));
  EXPECT_TRUE(f.link.ownConnection);
  EXPECT_EQ(f.session.onlineRequest, FeatureRequest::None);
  EXPECT_EQ(f.session.webServerRequest, FeatureRequest::Active);
}

// An answer with only an error section stores its message as lastReason and its index time in
// settings.ICt, but still counts as a failure.
TEST(OnlineSessionKeepaliveDoneTest, ErrorAndIndexTimeReachSessionAndSettings) {
  SessionFixture f;
  DialOnSignal(f);
  AnswerKeepalive(f,
                  "<VELTRIX-DOCUMENT>\n<ERROR>\n<NUMBER>7</NUMBER>\n<MESSAGE>Wartung</MESSAGE>\n"
                  "<INDEXTIME>\n<TIME>3600</TIME>\n");
  EXPECT_EQ(f.session.lastReason, "Wartung");
  EXPECT_EQ(f.settings.ICt, 3600);
  EXPECT_EQ(f.session.keepaliveFailures, 1) << "an error alone decides nothing";

  // A stay-online answer empties the reason and leaves the interval as it is.
  AnswerKeepalive(f, kStayOnlineAnswer);
  EXPECT_EQ(f.session.lastReason, "");
  EXPECT_EQ(f.settings.ICt, 3600);
  EXPECT_EQ(f.session.keepaliveFailures, 0);
}

// "kaputt" is no valid answer, and five of them in a row end the connection.
TEST(OnlineSessionKeepaliveDoneTest, FifthBrokenAnswerInARowHangsUp) {
  SessionFixture f;
  DialOnSignal(f);
  for (int i = 0; i < 4; ++i) AnswerKeepalive(f, "kaputt");
  EXPECT_TRUE(f.link.ownConnection);
  AnswerKeepalive(f, "kaputt");
  EXPECT_FALSE(f.link.ownConnection);
  EXPECT_TRUE(f.Has("log: Server nicht erreichbar, Verbindungstrennung auslösen"));
}

// The fixture's period argument 2 spaces keepalives three seconds apart, one second more than the
// period, like the 31-second spacing seen without it.
TEST(OnlineSessionKeepaliveDoneTest, ShortenedPeriodSpacesTheKeepalives) {
  SessionFixture f(2);
  DialOnSignal(f);
  ASSERT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/0"));
  f.RunSeconds(2);
  EXPECT_EQ(f.keepalives.urls.size(), 1u);
  f.RunSeconds(1);
  EXPECT_THAT(f.KeepaliveCodesSent(), ElementsAre("4/0", "5/0"));
}

// The retry of a failed acknowledgement runs on the session's tick, also on a network-card PC,
// whose connection no monitor sees.
TEST(OnlineSessionTest, AcknowledgementRetryTicksWhileOnline) {
  struct Case {
    const char* name;
    int believedOnline;
    int acknowledgeCounter;
    int connectedTicks;
    int offlineTicks;
  };
  // One second of run gives ten retry ticks, one every 100 ms, to the connected or the offline
  // path according to believedOnline, and none when nothing is owed.
  const Case cases[] = {{"network card, signal owed", 1, 1, 10, 0},
                        {"offline, signal owed", 0, 1, 0, 10},
                        {"nothing owed", 1, 0, 0, 0}};
  for (const Case& c : cases) {
    SessionFixture f;
    f.session.believedOnline = c.believedOnline;
    f.settings.AcknowledgeCounter = c.acknowledgeCounter;
    f.RunSeconds(1);
    EXPECT_EQ(f.acknowledgements.connectedTicks, c.connectedTicks) << c.name;
    EXPECT_EQ(f.acknowledgements.offlineTicks, c.offlineTicks) << c.name;
  }
}

TEST(KeepalivePeriodTest, OnlyShorterWholeSecondsAreTaken) {
  struct Case {
    const char* text;
    int seconds;
  };
  // Only whole positive decimal numbers up to 30 replace the default 30. Larger values, 0, a minus
  // sign, spaces, suffixes, empty text and overflowing digits all leave 30.
  const Case cases[] = {{"2", 2},   {"30", 30}, {"1", 1},   {"31", 30}, {"0", 30},
                        {"-5", 30}, {"", 30},   {"2s", 30}, {" 2", 30}, {"99999999999", 30}};
  for (const Case& c : cases) EXPECT_EQ(KeepalivePeriodFromOverride(c.text), c.seconds) << c.text;
}

}  // namespace
