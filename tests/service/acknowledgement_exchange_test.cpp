/*
 * Tests AcknowledgementExchange through two fakes: FakeSender keeps every request the exchange
 * starts (or answers it in line), and FakeHost records commands and news and supplies a hand-moved
 * clock. The fixture saves a baseline profile into an in-memory store, so tests can check what the
 * exchange writes back and what it reloads after a failure. A test calls Send, then Finish to hand
 * the oldest started request back through OnDone with a chosen result, and then inspects settings,
 * store and Status(). OnTick with an advanced clock drives the retry path.
 */
#include "service/acknowledgement_exchange.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/client_settings.h"
#include "config/profile_store.h"
#include "service/url_encoding.h"

namespace {

// Hands each started request to the test, which answers it like a worker would.
class FakeSender : public ServiceRequestSender {
 public:
  // Every request must be of the acknowledgement kind. When refuse is set the start fails and the
  // request is dropped; otherwise the request is kept in started until a test finishes it.
  bool StartWorker(RequestKind kind, std::unique_ptr<ServiceRequest> request) override {
    EXPECT_EQ(kind, RequestKind::Acknowledgement);
    if (refuse) return false;
    started.push_back(std::move(request));
    return true;
  }
  // Stands in for a synchronous run: the request comes back complete with the canned answer, so
  // Send(1) leaves started empty.
  void RunInLine(ServiceRequest& request) override {
    request.inLine = 1;
    request.complete = 1;
    request.answer = inLineAnswer;
  }
  // Counted so a test can see that an accepted answer clears the registered worker exactly once.
  void ClearRegistered(RequestKind) override { ++cleared; }

  bool refuse = false;
  std::string inLineAnswer;
  std::vector<std::unique_ptr<ServiceRequest>> started;
  int cleared = 0;
};

// RunCommand and ShowNews append to calls in call order. SystemReport's fixed text reappears in
// the debug block of a later request.
class FakeHost : public AcknowledgementHost {
 public:
  void RunCommand(const std::string& word, const std::string&) override { calls.push_back(word); }
  void ShowNews(const std::string& text) override { calls.push_back("news " + text); }
  void StartDownload(const std::string&, const std::string&) override {}
  void DeleteContentFile(const std::string&) override {}
  // Tests move now by hand to step across the 30-second retry gap.
  int64_t Now() override { return now; }
  std::string SystemReport() override { return "Win98"; }
  std::string CheckContentFile(const std::string&) override { return "xne"; }
  void ForgetDownloads() override { ++forgotten; }

  // Send stamps this value into LstA and LstBA, so the first test expects 1'000'000 there.
  int64_t now = 1'000'000;
  int forgotten = 0;
  std::vector<std::string> calls;
};

class AcknowledgementExchangeTest : public testing::Test {
 protected:
  // This baseline is saved to the store before any test runs. The failure tests rely on the
  // exchange reloading it, for example MSNListVersion "4" and one MSN entry. ASeqNr 9 shows up as
  // seqnr=9 and becomes 10 once an answer is accepted.
  void SetUp() override {
    settings.User = "anna";
    settings.CryptedPW = "0123456789abcdef0123456789abcdef";
    settings.FromISDN = "0731608245";
    settings.MSNListVersion = "4";
    settings.ASeqNr = 9;
    settings.MSN.entries = {"0731608245<0731608245<ShowMsg<alt<"};
    settings.Save(store);
    exchange.SetHost(&host);
  }

  // The worker's result for the oldest started request.
  void Finish(int complete, const std::string& answer, const std::string& errorText = "") {
    // Requests are finished oldest first, so answers pair with starts in the order they were made.
    ASSERT_FALSE(sender.started.empty());
    auto request = std::move(sender.started.front());
    // The request is removed before OnDone, so any request started during OnDone (a retry) is the
    // only thing left in started.
    sender.started.erase(sender.started.begin());
    request->complete = complete;
    request->answer = answer;
    request->errorText = errorText;
    exchange.OnDone(std::move(request));
  }

  // The -1 default tells a missing key apart from a stored zero.
  int StoredCounter() { return store.GetInt("Settings", "AcknowledgeCounter", -1); }

  MemoryProfileStore store;
  ClientSettings settings{"C:\\T\\"};
  FakeSender sender;
  FakeHost host;
  // Members are built in declaration order, so settings, store and sender already exist when the
  // exchange takes them here.
  AcknowledgementExchange exchange{settings, store, sender};
};

// A stored counter of 1 goes out as icallcount=2, which is the unacknowledged count plus this
// signal. activationRequested 1 gives activate=1, and DebugMode 0 gives DEBUGSTATUS OFF.
TEST_F(AcknowledgementExchangeTest, RequestCarriesTheQueryAndTheStatusDocument) {
  settings.AcknowledgeCounter = 1;
  settings.activationRequested = 1;
  settings.DebugMode = 0;
  // A return of 1 means the request was handed to a worker.
  EXPECT_EQ(exchange.Send(0), 1);
  ASSERT_EQ(sender.started.size(), 1u);
  const ServiceRequest& request = *sender.started.front();
  EXPECT_EQ(request.target,
            "/ack-abs.php?login=anna&fromisdn=0731608245&clientversion=FR205&msnlistversion=4"
            "&password=0123456789abcdef0123456789abcdef&icallcount=2&seqnr=9&activate=1");
  EXPECT_EQ(request.verb, ServiceRequest::kPost);
  // The body is "data=" plus the form-encoded status document: three zeroed queues, an empty BC
  // block and the debug status. '<' becomes %3C, a space becomes '+', and commas stay as they are.
  EXPECT_EQ(
      request.body,
      "data=%3CQC%3E%0A%3CVER%3E1%3C%2FVER%3E%0A%3CQ+T%3D%5Btop%5D%3E%0A0,0,0%0A%3C%2FQ%3E%0A"
      "%3CQ+T%3D%5Bmiddle%5D%3E%0A0,0,0%0A%3C%2FQ%3E%0A%3CQ+T%3D%5Blow%5D%3E%0A0,0,0%0A%3C%"
      "2FQ%3E%0A%3C%2FQC%3E%0A%3CBC%3E%0A%3CVER%3E1%3C%2FVER%3E%0A%3C%2FBC%3E%0A%3CDEBUGSTATUS"
      "%3E%0AOFF%0A%3C%2FDEBUGSTATUS%3E%0A");
  // Sending clears the activation request, stamps both timestamps from host.Now(), and makes the
  // host forget downloads once.
  EXPECT_EQ(settings.activationRequested, 0);
  EXPECT_EQ(settings.LstA, 1'000'000);
  EXPECT_EQ(settings.LstBA, 1'000'000);
  EXPECT_EQ(host.forgotten, 1);
}

// The activate value is 0 whenever nothing is requested, whatever drop says; 1 when only
// requested; 3 when both are set.
TEST_F(AcknowledgementExchangeTest, ActivationKeys) {
  struct Case {
    int requested, drop;
    const char* key;
  };
  const Case cases[] = {
      {0, 0, "&activate=0"}, {0, 1, "&activate=0"}, {1, 0, "&activate=1"}, {1, 1, "&activate=3"}};
  for (const auto& c : cases) {
    settings.activationRequested = c.requested;
    settings.activationDrop = c.drop;
    const std::string target = AcknowledgementTarget(settings);
    // rfind('&') takes the last parameter, so this relies on activate ending the query.
    EXPECT_EQ(target.substr(target.rfind('&')), c.key) << c.requested << c.drop;
  }
}

// The answer opens with the self-closed root tag and has no closing tag, yet it is accepted.
TEST_F(AcknowledgementExchangeTest, AcceptedAnswerIsAppliedAndSaved) {
  settings.AcknowledgeCounter = 2;
  settings.BN = {"5<u<j<f.gif<3<4<a"};
  exchange.Send(0);
  Finish(1,
         "<VELTRIX-DOCUMENT/>\n<MSNCONFIG>\n<VERSION>5</VERSION>\n<EVENT>\n<ID>07</ID>\n"
         "<EVENTID>1</EVENTID>\n<MSN>07</MSN>\n</EVENT>\n</MSNCONFIG>\n");
  // Acceptance clears the registered worker once, sets ResultFlag to 1, zeroes the counter and
  // resets FromISDN.
  EXPECT_EQ(sender.cleared, 1);
  EXPECT_EQ(exchange.ResultFlag(), 1);
  EXPECT_EQ(settings.AcknowledgeCounter, 0);
  EXPECT_EQ(settings.FromISDN, "nochleer");
  // The BN entry's fifth and sixth fields, "3<4", come back as "0<0".
  EXPECT_EQ(settings.BN, std::vector<std::string>{"5<u<j<f.gif<0<0<a"});
  EXPECT_EQ(exchange.Status().lastErrorText, "");
  // A second settings object loaded from the store proves the accepted answer was saved, not only
  // held in memory.
  ClientSettings stored("C:\\T\\");
  stored.Load(store);
  EXPECT_EQ(stored.MSNListVersion, "5");
  // The EVENT with ID 07 and MSN 07 replaces the whole list with a single entry "07<07<".
  EXPECT_EQ(stored.MSN.entries, std::vector<std::string>{"07<07<"});
  EXPECT_EQ(stored.ASeqNr, 10);
  EXPECT_EQ(stored.AcknowledgeCounter, 0);
}

// Error 114 clears the counter in memory and in the store. Its text is shown as the message
// followed by " (Fehler 114)".
TEST_F(AcknowledgementExchangeTest, Error114CountsAsAccepted) {
  settings.AcknowledgeCounter = 1;
  exchange.Send(0);
  Finish(1,
         "<VELTRIX-DOCUMENT/>\n<ERROR>\n<NUMBER>114</NUMBER>\n<MESSAGE>bekannt</MESSAGE>\n"
         "<URL></URL>\n<LINKTEXT></LINKTEXT>\n");
  EXPECT_EQ(settings.AcknowledgeCounter, 0);
  EXPECT_EQ(settings.FromISDN, "nochleer");
  EXPECT_EQ(exchange.Status().lastErrorText, "bekannt (Fehler 114)");
  EXPECT_EQ(StoredCounter(), 0);
}

// Failures in a row add up in the registry, and a broken answer's changes are undone.
TEST_F(AcknowledgementExchangeTest, FailuresReloadTheSettingsAndStoreTheRaisedCounter) {
  struct Failure {
    const char* name;
    int complete;
    std::string answer;
    std::string errorText;
    std::string lastError;
  };
  const Failure failures[] = {
      {"broken section", 1,
       "<VELTRIX-DOCUMENT/>\n<MSNCONFIG>\n<VERSION>99</VERSION>\n<EVENT>\n<ID>x</ID>\n", "",
       "Übertragungsfehler bei MSN-Daten"},
      {"no root tag", 1, "<html>Moved</html>", "", kInvalidAnswerText},
      {"server error", 0, "", "Tolvane-Server Fehler", "Tolvane-Server Fehler"},
      {"refused", 0, "", "", ""},
  };
  // After each failure the counter rises by one in memory and in the store, while the MSN version
  // and list are reloaded from the baseline.
  int expected = 0;
  for (const auto& failure : failures) {
    exchange.Send(0);
    Finish(failure.complete, failure.answer, failure.errorText);
    ++expected;
    EXPECT_EQ(StoredCounter(), expected) << failure.name;
    EXPECT_EQ(settings.AcknowledgeCounter, expected) << failure.name;
    EXPECT_EQ(settings.MSNListVersion, "4") << failure.name;
    EXPECT_EQ(settings.MSN.entries.size(), 1u) << failure.name;
    EXPECT_EQ(exchange.Status().lastErrorText, failure.lastError) << failure.name;
  }
  // The next request reports them all.
  exchange.Send(0);
  // After four failures the counter is 4, so the next query reports 4 + 1 = 5.
  EXPECT_NE(sender.started.front()->target.find("&icallcount=5&"), std::string::npos);
  // A fresh Send starts its own attempt count at 1.
  EXPECT_EQ(exchange.Status().attempts, 1);
}

// The queues emptied by a <QC> section come back when a later section breaks off.
TEST_F(AcknowledgementExchangeTest, BrokenAnswerLeavesTheQueuesAsStored) {
  settings.ST = {"7<2<41"};
  settings.SL = {"9<1<5"};
  settings.Save(store);
  exchange.Send(0);
  Finish(1,
         "<VELTRIX-DOCUMENT/>\n<QC>\n<VER>1</VER>\n<Q T=[middle]>\n<D>3</D>\n<S>1,1,1</S>\n"
         "</Q>\n</QC>\n<NEWS>\n<NUMBER>1</NUMBER>\n");
  EXPECT_EQ(settings.ST, std::vector<std::string>{"7<2<41"});
  EXPECT_TRUE(settings.SM.empty());
  EXPECT_EQ(settings.SL, std::vector<std::string>{"9<1<5"});
  EXPECT_EQ(settings.SMD, 0);
  EXPECT_EQ(exchange.Status().lastErrorText, "Übertragungsfehler bei News");
}

// Offline, nothing is started, but the counter is stored as 1 at once. SendOwed later reports it
// as icallcount=2.
TEST_F(AcknowledgementExchangeTest, OfflineSignalsAreCountedAndSentOnceOnline) {
  exchange.Request(false);
  EXPECT_TRUE(sender.started.empty());
  EXPECT_EQ(StoredCounter(), 1);
  exchange.SendOwed();
  ASSERT_EQ(sender.started.size(), 1u);
  EXPECT_NE(sender.started.front()->target.find("&icallcount=2&"), std::string::npos);
}

// A refused start returns 0 and still stores the raised counter.
TEST_F(AcknowledgementExchangeTest, RefusedStartIsCounted) {
  sender.refuse = true;
  EXPECT_EQ(exchange.Send(0), 0);
  EXPECT_EQ(StoredCounter(), 1);
}

// Send(1) runs through RunInLine, so the answer is applied before Send returns.
TEST_F(AcknowledgementExchangeTest, InLineReturnsCompleteAndAppliesTheAnswer) {
  sender.inLineAnswer =
      "<VELTRIX-DOCUMENT/>\n<ACTIVATE>\n<STATUS>OK:aktiviert</STATUS>\n"
      "<ACKEVENT>\n<SIGNAL>\n<NAME>DebugNext</NAME>\n<PARAM></PARAM>\n</SIGNAL>\n";
  EXPECT_EQ(exchange.Send(1), 1);
  EXPECT_TRUE(sender.started.empty());
  // The STATUS text "OK:aktiviert" is split at its colon into the status and the detail.
  EXPECT_EQ(exchange.Status().activationStatus, "OK");
  EXPECT_EQ(exchange.Status().activationDetail, "aktiviert");
  // The SIGNAL name goes to RunCommand, and only the word is recorded.
  EXPECT_EQ(host.calls, std::vector<std::string>{"DebugNext"});
}

TEST_F(AcknowledgementExchangeTest, DebugInfoGoesOutOnceAfterAFailure) {
  settings.DebugMode = 1;
  exchange.Send(0);
  Finish(1, "<VELTRIX-DOCUMENT>\n");  // no slash: not accepted, the next carries diagnostics
  // Text appended to the capture shows up inside LASTACK of the next request.
  exchange.Capture().Append("[ENDOFRESPONSE]\n");
  exchange.Send(0);
  exchange.Send(0);
  // No OnTick runs here, so no retry is started; the two requests are the two Sends.
  ASSERT_EQ(sender.started.size(), 2u);
  // Each byte is encoded on its own, so an encoded part is a part of the encoded body.
  EXPECT_NE(sender.started[0]->body.find(FormEncode(
                "<DEBUGINFO>\n<OLDERROR>Übertragungsfehler: Ungültige Antwort vom Server"
                "</OLDERROR>\n<LASTACK>[ENDOFRESPONSE]\n</LASTACK><WINVER>Win98</WINVER>")),
            std::string::npos);
  // The debug block goes out once; the following request carries none.
  EXPECT_EQ(sender.started[1]->body.find(FormEncode("<DEBUGINFO>")), std::string::npos);
}

// Each "<html>" answer has no root tag and raises the attempt count: 1, 2, 3, 4.
TEST_F(AcknowledgementExchangeTest, RetriesAnswersWithoutRootTagEvery30SecondsThreeTimes) {
  settings.AcknowledgeCounter = 1;
  settings.Save(store);
  exchange.Send(0);
  int sent = 1;
  for (int attempt = 1; attempt <= 4; ++attempt) {
    Finish(1, "<html>");
    EXPECT_EQ(exchange.Status().attempts, attempt);
    host.now += 30;
    // At exactly 30 s no retry starts. At 31 s one starts, but only on a connected tick.
    exchange.OnTick(true);
    EXPECT_EQ(sender.started.size(), 0u) << "not before 30 s";
    host.now += 1;
    exchange.OnTick(false);
    EXPECT_EQ(sender.started.size(), 0u) << "only while connected";
    exchange.OnTick(true);
    // Retries follow the first three failures only; after the fourth, none starts. That makes 1 +
    // 3 = 4 requests in all.
    if (attempt <= 3) {
      ASSERT_EQ(sender.started.size(), 1u) << attempt;
      ++sent;
    }
  }
  EXPECT_EQ(sent, 4);
  EXPECT_TRUE(sender.started.empty());
}

}  // namespace
