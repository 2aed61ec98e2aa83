#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/client_settings.h"
#include "config/log_file.h"
#include "dialup/online_session.h"
#include "dialup/session_clock.h"

// Everything the session does to the world lands in one journal, in order, so a test reads
// what happened as a transcript: "log: ...", "event: GoOnline_Pre", "dial: Provider",
// "keepalive: 4/0", "sound: online.wav", "status: 5", "hang up own", ...
using Journal = std::vector<std::string>;

class FakeClock : public Clock {
 public:
  int64_t NowSeconds() override { return milliseconds / 1000; }
  void Pause(int ms) override { milliseconds += ms; }
  int64_t milliseconds = int64_t{1'700'000'000} * 1000;
};

// A phonebook of one entry and an optional connection the user made himself.
class FakeLink : public DialUpLink {
 public:
  explicit FakeLink(Journal& journal) : journal(journal) {}

  enum class DialResult { Connected, FailsWithoutHandle, FailsWithHandle };

  bool AnyConnectionUp() override { return ownConnection || userConnection; }
  bool HasOwnConnection() override { return ownConnection; }
  bool Dial(const DialRequest& request, DialObserver& observer) override;
  bool HangUpOwn() override;
  void HangUpAll() override;
  void ForgetOwnConnection() override { ownConnection = false; }

  DialResult nextResult = DialResult::Connected;
  int failureState = -1;
  int failureError = 678;
  bool ownConnection = false;
  bool userConnection = false;
  std::vector<DialRequest> dials;

 private:
  Journal& journal;
};

class FakeKeepalives : public KeepaliveSender {
 public:
  explicit FakeKeepalives(Journal& journal) : journal(journal) {}
  bool Start(const std::string& url) override;
  bool WorkerRunning() override { return workerRunning; }

  std::vector<std::string> urls;
  size_t answered = 0;  // urls[0, answered) have had their answer delivered
  bool refuse = false;
  bool workerRunning = false;

 private:
  Journal& journal;
};

class FakeAcknowledgements : public AcknowledgementPort {
 public:
  explicit FakeAcknowledgements(Journal& journal) : journal(journal) {}
  void SendOwed() override { journal.push_back("acknowledgement"); }
  void OnTick(bool connectedNow) override { ++(connectedNow ? connectedTicks : offlineTicks); }
  int connectedTicks = 0;
  int offlineTicks = 0;

 private:
  Journal& journal;
};

class FakeWebServer : public WebServerState {
 public:
  bool Running() override { return running; }
  int ConnectionCount() override { return connections; }
  std::optional<IndexFileStamp> IndexFile(const std::string& path) override {
    askedPath = path;
    return index;
  }
  bool running = false;
  int connections = 0;
  std::optional<IndexFileStamp> index;
  std::string askedPath;
};

class FakeActions : public SessionActions {
 public:
  explicit FakeActions(Journal& journal) : journal(journal) {}
  void RunEvent(std::string_view name) override {
    journal.push_back("event: " + std::string(name));
  }
  void PlaySoundFile(const std::string& path) override { journal.push_back("sound file: " + path); }
  void PlayDataSound(const std::string& name) override { journal.push_back("sound: " + name); }
  void OpenCockpitPage() override { journal.push_back("cockpit"); }

 private:
  Journal& journal;
};

class FakeStatus : public StatusView {
 public:
  explicit FakeStatus(Journal& journal) : journal(journal) {}
  bool Exists() override { return shown; }
  void Show() override { shown = true; }
  void SetStatusType(StatusType type, int errorCode) override;
  void SetElapsedTime(int64_t) override {}
  void Refresh() override {}
  bool shown = false;
  std::vector<StatusType> types;

 private:
  Journal& journal;
};

class JournalLogSink : public LogSink {
 public:
  explicit JournalLogSink(Journal& journal) : journal(journal) {}
  // Drops the time stamp and the line end.
  void Append(std::string_view line) override;

 private:
  Journal& journal;
};

// A session on a dial-up entry "Provider" with online switching and the web server switched on,
// driven tick by tick on a fake clock.
class SessionFixture {
 public:
  explicit SessionFixture(int keepalivePeriodSeconds = kKeepalivePeriodSeconds);

  // Ticks for this many seconds. After each tick every keepalive that went out gets `answer`.
  void RunSeconds(int seconds,
                  std::optional<KeepaliveOutcome> answer = KeepaliveOutcome::StayOnline);
  // Ticks until the next five-second step has run.
  void RunToNextFiveSecondStep(
      std::optional<KeepaliveOutcome> answer = KeepaliveOutcome::StayOnline);
  void AnswerKeepalives(KeepaliveOutcome answer);

  // The journal entries that start with `prefix`, in order.
  std::vector<std::string> Entries(std::string_view prefix) const;
  bool Has(std::string_view entry) const;
  // Index of the first entry equal to `entry`, or -1.
  int IndexOf(std::string_view entry) const;
  // "type/fktype" of each keepalive URL.
  std::vector<std::string> KeepaliveCodesSent() const;

  Journal journal;
  ClientSettings settings{"C:\\Tolvane\\"};
  JournalLogSink logSink{journal};
  LogFile log{logSink};
  FakeClock clock;
  FakeLink link{journal};
  FakeKeepalives keepalives{journal};
  FakeAcknowledgements acknowledgements{journal};
  FakeWebServer webServer;
  FakeActions actions{journal};
  FakeStatus status{journal};
  OnlineSession session;
  SessionClock sessionClock{session};

 private:
  int ticksToFiveSecondStep = 50;
};

// "a=1&b=2" -> value of `key`, or nothing.
std::optional<std::string> QueryValue(const std::string& url, const std::string& key);
