// The acknowledgement's request worker against the simulated service in this process: what goes
// over the wire, and what each kind of answer leaves in the record.
#include "service/request_worker.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/system_report.h"
#include "service/service_hosts.h"
#include "service/service_workers.h"
#include "sim/service/simulated_service.h"

namespace {

using Reply = SimulatedService::Reply;

// A relative target: the worker sends it to the host taken from the environment, and the service
// sees its path and query separately.
constexpr char kTarget[] = "/ack-abs.php?login=anna&fromisdn=0731608245&activate=0";

class RequestWorkerTest : public testing::Test {
 protected:
  // Points the worker at the simulated service through the host variable and sets the timeout
  // variable to 1500, which bounds how long the silent-server case waits.
  void SetUp() override {
    ASSERT_TRUE(service.Open());
    UseHost(service.Address());
    _putenv_s(kServiceTimeoutVariable, "1500");
  }
  // Clears both variables so no value leaks into other tests in the process.
  void TearDown() override {
    _putenv_s(kServiceHostVariable, "");
    _putenv_s(kServiceTimeoutVariable, "");
  }
  static void UseHost(const std::string& address) {
    _putenv_s(kServiceHostVariable, address.c_str());
  }

  // RunServiceRequest fills the record before returning, so the returned copy holds the status,
  // answer and error text.
  ServiceRequest Post(const std::string& body = "data=x") {
    ServiceRequest request;
    request.target = kTarget;
    request.body = body;
    request.verb = ServiceRequest::kPost;
    RunServiceRequest(request);
    return request;
  }

  SimulatedService service;
};

TEST_F(RequestWorkerTest, PostsTheFormBodyWithTheClientsIdentification) {
  service.Script(kAcknowledgementPath, {Reply::kRespond, 200, "<VELTRIX-DOCUMENT/>\n"});
  // The body is sent exactly as given, already form-encoded; the service receives it unchanged and
  // decodes it back to the original text.
  const ServiceRequest request = Post("data=%3CQC%3E%0A+x");
  EXPECT_EQ(request.complete, 1);
  EXPECT_EQ(request.status, 200u);
  EXPECT_EQ(request.errorText, "");
  EXPECT_EQ(request.answer, "<VELTRIX-DOCUMENT/>\n");
  ASSERT_EQ(service.Requests().size(), 1u);
  const auto received = service.Requests().front();
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.path, "/ack-abs.php");
  EXPECT_EQ(received.query, "login=anna&fromisdn=0731608245&activate=0");
  EXPECT_EQ(received.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(received.Header("User-Agent"), ClientIdentification());
  // The agent string must begin with the client's name and version followed by an opening
  // parenthesis.
  EXPECT_EQ(received.Header("User-Agent").rfind("Tolvane/2.0.5 (", 0), 0u);
  EXPECT_EQ(received.body, "data=%3CQC%3E%0A+x");
  EXPECT_EQ(received.data, "<QC>\n x");
}

TEST_F(RequestWorkerTest, AnswersAndTheirRecords) {
  struct Case {
    const char* name;
    Reply reply;
    int complete;
    uint32_t status;
    const char* errorText;
    size_t answerSize;
  };
  // limit is exactly kMaxAnswerBytes. That many bytes are accepted, one more fails the whole
  // answer, and an endless body fails with the same text; in both failures the answer is left
  // empty.
  const std::string limit(kMaxAnswerBytes, 'a');
  // complete is 1 only for the 200 and 302 rows whose bodies fit. 404 and 500 each get their own
  // error text and keep no answer.
  const Case cases[] = {
      {"empty body", {Reply::kRespond, 200, ""}, 1, 200, "", 0},
      {"redirect body is read", {Reply::kRespond, 302, "moved"}, 1, 302, "", 5},
      {"client error",
       {Reply::kRespond, 404, "x"},
       0,
       404,
       "Fehler bei Anfrage an Tolvane-Server",
       0},
      {"server error", {Reply::kRespond, 500, "x"}, 0, 500, "Tolvane-Server Fehler", 0},
      {"answer at the limit", {Reply::kRespond, 200, limit}, 1, 200, "", kMaxAnswerBytes},
      {"answer beyond the limit",
       {Reply::kRespond, 200, limit + "b"},
       0,
       200,
       "Fehler: Antwort des Servers zu lang ",
       0},
      {"body without end",
       {Reply::kEndless, 200, ""},
       0,
       200,
       "Fehler: Antwort des Servers zu lang ",
       0},
  };
  for (const auto& c : cases) {
    service.Script(kAcknowledgementPath, c.reply);
    const ServiceRequest request = Post();
    EXPECT_EQ(request.complete, c.complete) << c.name;
    EXPECT_EQ(request.status, c.status) << c.name;
    EXPECT_EQ(request.errorText, c.errorText) << c.name;
    EXPECT_EQ(request.answer.size(), c.answerSize) << c.name;
  }
}

TEST_F(RequestWorkerTest, ServerThatNeverAnswersFailsAfterTheWait) {
  service.Script(kAcknowledgementPath, {Reply::kSilent, 200, ""});
  const ServiceRequest request = Post();
  // The timeout set in SetUp ends the wait, leaving an incomplete record with no answer.
  EXPECT_EQ(request.complete, 0);
  EXPECT_EQ(request.answer, "");
}

TEST_F(RequestWorkerTest, RefusedConnectionLeavesNoErrorText) {
  std::string closedAddress;
  {
    // Opened and destroyed inside the block, so its address has no listener afterwards and the
    // connection is refused.
    SimulatedService gone;
    ASSERT_TRUE(gone.Open());
    closedAddress = gone.Address();
  }
  UseHost(closedAddress);
  const ServiceRequest request = Post();
  EXPECT_EQ(request.complete, 0);
  // Unlike the HTTP error cases, a refused connection marks the record incomplete but sets no
  // error text.
  EXPECT_EQ(request.errorText, "");
}

TEST_F(RequestWorkerTest, WorkerPostsItsRecordBack) {
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // this thread gets a message queue
  // The clock lambda returns 5000, and the current thread id is where the worker posts its
  // finished record.
  ServiceWorkers workers([] { return int64_t{5000}; }, GetCurrentThreadId());
  auto request = std::make_unique<ServiceRequest>();
  request->target = kTarget;
  ASSERT_TRUE(workers.StartWorker(RequestKind::Acknowledgement, std::move(request)));
  EXPECT_TRUE(workers.IsRegistered(RequestKind::Acknowledgement));
  // A 10000 timer bounds the wait: if WM_TIMER arrives first, no record came back in time.
  ASSERT_NE(SetTimer(nullptr, 0, 10000, nullptr), 0u);
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  ASSERT_NE(message.message, static_cast<UINT>(WM_TIMER)) << "no answer in time";
  // Acknowledgement records come back as WM_USER + 108 with the record pointer in lParam; the
  // unique_ptr takes ownership so the record is freed.
  EXPECT_EQ(message.message, static_cast<UINT>(WM_USER + 108));
  std::unique_ptr<ServiceRequest> back(reinterpret_cast<ServiceRequest*>(message.lParam));
  EXPECT_EQ(back->complete, 1);
  // With nothing scripted in this test, the service's answer equals kAcceptingAnswer.
  EXPECT_EQ(back->answer, kAcceptingAnswer);
  // Registration stays after the record arrives until it is cleared explicitly.
  workers.ClearRegistered(RequestKind::Acknowledgement);
  EXPECT_FALSE(workers.IsRegistered(RequestKind::Acknowledgement));
}

// Waits for the posted records of this thread's workers and frees them; false when one is late.
bool CollectRecords(UINT message, size_t count, std::vector<std::unique_ptr<ServiceRequest>>& out) {
  // A windowless timer is matched by its id in wParam, so any other timer does not end the wait.
  const UINT_PTR timer = SetTimer(nullptr, 0, 15000, nullptr);
  MSG posted;
  // The loop also ends when GetMessageA returns false, leaving fewer records than asked for.
  while (out.size() < count && GetMessageA(&posted, nullptr, 0, 0)) {
    if (posted.message == WM_TIMER && posted.wParam == timer) break;
    if (posted.message == message) {
      out.emplace_back(reinterpret_cast<ServiceRequest*>(posted.lParam));
    }
  }
  KillTimer(nullptr, timer);
  return out.size() == count;
}

TEST_F(RequestWorkerTest, KeepaliveWorkerGetsTheWholeUrl) {
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  service.Script(kKeepalivePath, {Reply::kRespond, 200, "<VELTRIX-DOCUMENT>\n"});
  ServiceWorkers workers([] { return int64_t{5000}; }, GetCurrentThreadId());
  auto request = std::make_unique<ServiceRequest>();
  // The keepalive target is a full URL naming the simulated service; the service still receives
  // only the path and query as its request.
  request->target = "http://" + service.Address() + "/keepalive.php?login=anna&seqnr=0";
  request->verb = ServiceRequest::kGet;
  ASSERT_TRUE(workers.StartWorker(RequestKind::Keepalive, std::move(request)));
  // StartWorker stores the clock's value as the keepalive start.
  EXPECT_EQ(workers.lastKeepaliveStart, 5000);
  std::vector<std::unique_ptr<ServiceRequest>> records;
  // Keepalive records come back as WM_USER + 109, not the acknowledgement's message.
  ASSERT_TRUE(CollectRecords(WM_USER + 109, 1, records));
  EXPECT_EQ(records[0]->complete, 1);
  EXPECT_EQ(records[0]->answer, "<VELTRIX-DOCUMENT>\n");
  const auto received = service.Requests().front();
  EXPECT_EQ(received.method, "GET");
  EXPECT_EQ(received.query, "login=anna&seqnr=0");
  EXPECT_EQ(received.Header("User-Agent"), ClientIdentification());
}

// Workers that hang are abandoned, not stopped; with 16 of them still running shortly after a
// keepalive started, no further thread is started.
TEST_F(RequestWorkerTest, StartsNoWorkerWhileSixteenAbandonedOnesHang) {
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  _putenv_s(kServiceTimeoutVariable, "2000");
  // A standing reply answers every acknowledgement request with silence, so all started workers
  // keep hanging.
  service.SetStandingReply(kAcknowledgementPath, {Reply::kSilent, 200, ""});
  int64_t now = 10'000;
  ServiceWorkers workers([&now] { return now; }, GetCurrentThreadId());
  // 240 seconds after the keepalive, still inside the window in which the cap applies.
  workers.lastKeepaliveStart = now - 240;
  auto start = [&workers] {
    auto request = std::make_unique<ServiceRequest>();
    request->target = kTarget;
    return workers.StartWorker(RequestKind::Acknowledgement, std::move(request));
  };
  // Each start leaves the previous worker abandoned, so after 17 starts 16 are abandoned. The 18th
  // start is refused at 240 seconds, and one second later the cap no longer holds.
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(start()) << i;
  EXPECT_EQ(workers.AbandonedCount(), 16u);
  EXPECT_FALSE(start());
  now += 1;  // 241 seconds after the keepalive
  EXPECT_TRUE(start());
  EXPECT_EQ(workers.AbandonedCount(), 17u);

  // Each hanging worker still hands its record back.
  std::vector<std::unique_ptr<ServiceRequest>> records;
  // 18 records: the 17 first workers plus the one started at 241 seconds, and none of them
  // completes.
  ASSERT_TRUE(CollectRecords(WM_USER + 108, 18, records));
  for (const auto& record : records) EXPECT_EQ(record->complete, 0);
}

}  // namespace
