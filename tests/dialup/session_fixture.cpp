/*
 * Implements the test doubles that write what the session does into one shared journal, plus
 * SessionFixture, which drives an OnlineSession through its SessionClock on FakeClock. Each tick
 * advances the clock by 100 ms, calls Tick, and can then deliver one answer to every keepalive URL
 * not yet answered. The fixture counts ticks modulo 50 to know where the next five-second step
 * falls. The journal helpers find entries by prefix or by exact text, and QueryValue turns
 * keepalive URLs into their "type/fktype" codes.
 */
#include "session_fixture.h"

// The dial is journaled and recorded before its outcome, so failed dials show too. For
// FailsWithHandle, ownConnection is true during the callback, so the session sees a half-open
// connection while it reports, and is cleared afterwards.
bool FakeLink::Dial(const DialRequest& request, DialObserver& observer) {
  journal.push_back("dial: " + request.entry);
  dials.push_back(request);
  switch (nextResult) {
    case DialResult::Connected:
      ownConnection = true;
      return true;
    case DialResult::FailsWithoutHandle:
      observer.OnDialProgress(failureState, failureError);
      return false;
    case DialResult::FailsWithHandle:
      ownConnection = true;
      observer.OnDialProgress(failureState, failureError);
      ownConnection = false;
      return false;
  }
  return false;
}

bool FakeLink::HangUpOwn() {
  journal.push_back("hang up own");
  ownConnection = false;
  return true;
}

void FakeLink::HangUpAll() {
  journal.push_back("hang up all");
  ownConnection = false;
  userConnection = false;
}

// A refused start adds neither a URL nor a journal entry. A missing query key shows as "?".
bool FakeKeepalives::Start(const std::string& url) {
  if (refuse) return false;
  urls.push_back(url);
  journal.push_back("keepalive: " + QueryValue(url, "type").value_or("?") + "/" +
                    QueryValue(url, "fktype").value_or("?"));
  return true;
}

// The error part is added only for a nonzero code, for example "status: 5 error 678".
void FakeStatus::SetStatusType(StatusType type, int errorCode) {
  types.push_back(type);
  journal.push_back("status: " + std::to_string(static_cast<int>(type)) +
                    (errorCode != 0 ? " error " + std::to_string(errorCode) : ""));
}

// Drops a stamp of fixed length, then removes any mix of trailing CR and LF characters.
void JournalLogSink::Append(std::string_view line) {
  constexpr size_t kStampLength = 20;  // "13.12.2026 05:30:51 "
  std::string text(line.substr(kStampLength));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  journal.push_back("log: " + text);
}

// The settings are filled in by the constructor body, after session has already been built from
// references to the members declared before it.
SessionFixture::SessionFixture(int keepalivePeriodSeconds)
    : session(SessionEnvironment{settings, log, clock, link, keepalives, acknowledgements,
                                 webServer, actions, status, "ack.test:8080",
                                 keepalivePeriodSeconds}) {
  settings.OnlineStateActive = 1;
  settings.ServerStateActive = 1;
  settings.OnlineDUNConnection = "Provider";
  settings.OnlineUsername = "anna";
  settings.SetDialUpPassword("geheim");
  settings.User = "hans";
  settings.CryptedPW = "5f4dcc3b5aa765d61d8327deb882cf99";
  settings.FromISDN = "0731608245";
  settings.MSNListVersion = "17";
}

// Runs seconds × 10 ticks. The countdown reloads at 0, so it tracks the position within each
// 50-tick step; for example, RunSeconds(7) runs 70 ticks and leaves it at 30.
void SessionFixture::RunSeconds(int seconds, std::optional<KeepaliveOutcome> answer) {
  for (int tick = 0; tick < seconds * 10; ++tick) {
    clock.milliseconds += 100;
    sessionClock.Tick();
    if (--ticksToFiveSecondStep == 0) ticksToFiveSecondStep = 50;
    if (answer) AnswerKeepalives(*answer);
  }
}

// Runs exactly the ticks that remain in the current step, for example 30 after RunSeconds(7), then
// starts a full step again.
void SessionFixture::RunToNextFiveSecondStep(std::optional<KeepaliveOutcome> answer) {
  const int ticks = ticksToFiveSecondStep;
  for (int tick = 0; tick < ticks; ++tick) {
    clock.milliseconds += 100;
    sessionClock.Tick();
    if (answer) AnswerKeepalives(*answer);
  }
  ticksToFiveSecondStep = 50;
}

// Answers keepalives in the order they were sent. answered is advanced before the callback, so a
// keepalive started from within the answer is picked up by the same loop.
void SessionFixture::AnswerKeepalives(KeepaliveOutcome answer) {
  while (keepalives.answered < keepalives.urls.size()) {
    ++keepalives.answered;
    session.OnKeepaliveAnswer(answer);
  }
}

std::vector<std::string> SessionFixture::Entries(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const std::string& entry : journal) {
    if (entry.starts_with(prefix)) found.push_back(entry);
  }
  return found;
}

bool SessionFixture::Has(std::string_view entry) const {
  return IndexOf(entry) >= 0;
}

int SessionFixture::IndexOf(std::string_view entry) const {
  for (size_t i = 0; i < journal.size(); ++i) {
    if (journal[i] == entry) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> SessionFixture::KeepaliveCodesSent() const {
  std::vector<std::string> codes;
  // 11 is the length of "keepalive: ".
  for (const std::string& entry : Entries("keepalive: ")) codes.push_back(entry.substr(11));
  return codes;
}

// Looks at the &-separated pairs after the first '?', and the first pair that begins with key=
// wins, so "type" never matches "fktype=...". A trailing '&' produces one empty pair, and then
// start passes the end of the URL.
std::optional<std::string> QueryValue(const std::string& url, const std::string& key) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return std::nullopt;
  size_t start = query + 1;
  while (start <= url.size()) {
    size_t end = url.find('&', start);
    if (end == std::string::npos) end = url.size();
    const std::string pair = url.substr(start, end - start);
    if (pair.starts_with(key + "=")) return pair.substr(key.size() + 1);
    start = end + 1;
  }
  return std::nullopt;
}
