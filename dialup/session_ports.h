#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialup/online_state.h"

// What the online session acts through and reads from. The program fills them with the Remote
// Access binding, the service workers, the web-server control, the status dialog and the
// configured actions; tests with fakes that record.

// Wall time as the session sees it.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970.
  virtual int64_t NowSeconds() = 0;
  // Blocks the calling thread; the session waits this way for a keepalive worker.
  virtual void Pause(int milliseconds) = 0;
};

// Told by the dialler how a failed dial ended, while the half-open connection still exists.
class DialObserver {
 public:
  virtual ~DialObserver() = default;
  virtual void OnDialProgress(int rasState, int errorCode) = 0;
};

struct DialRequest {
  std::string entry;
  std::string userName;
  std::string password;
};

// The dial-up connections of the machine.
class DialUpLink {
 public:
  virtual ~DialUpLink() = default;
  // True when some connection, made by this program or not, is connected.
  virtual bool AnyConnectionUp() = 0;
  // True while the connection this program dialled exists.
  virtual bool HasOwnConnection() = 0;
  // Dials and returns when the connection is up (true) or has failed (false); a failure is
  // reported to the observer before the half-open connection is hung up.
  virtual bool Dial(const DialRequest& request, DialObserver& observer) = 0;
  // Hangs up the own connection and every connection of its entry; false when the link is not
  // usable.
  virtual bool HangUpOwn() = 0;
  virtual void HangUpAll() = 0;
  // The own connection went away by itself: forget it without hanging up.
  virtual void ForgetOwnConnection() = 0;
};

// Starts keepalive requests; the answer comes back to OnlineSession::OnKeepaliveAnswer.
class KeepaliveSender {
 public:
  virtual ~KeepaliveSender() = default;
  // False when no worker could be started.
  virtual bool Start(const std::string& url) = 0;
  // True while the worker of the latest keepalive still runs.
  virtual bool WorkerRunning() = 0;
};

// The acknowledgement of signals to the service.
class AcknowledgementPort {
 public:
  virtual ~AcknowledgementPort() = default;
  // Sends the acknowledgement of the signals counted while offline.
  virtual void SendOwed() = 0;
  // Every tick: repeats a failed acknowledgement while connected.
  virtual void OnTick(bool connectedNow) = 0;
};

// The published index file's stamp as the keepalive reports it.
struct IndexFileStamp {
  std::string modified;  // local time "%Y%m%d%H%M%S"
  uint64_t size = 0;
};

// The user's web server, as far as the keepalive reports it.
class WebServerState {
 public:
  virtual ~WebServerState() = default;
  virtual bool Running() = 0;
  virtual int ConnectionCount() = 0;
  // Nothing when the file does not exist.
  virtual std::optional<IndexFileStamp> IndexFile(const std::string& path) = 0;
};

// The user's configured actions and the program's own sounds and pages.
class SessionActions {
 public:
  virtual ~SessionActions() = default;
  // "GoOnline_Pre" ... "FKGoOffline_Post": program and sound of the event, when configured.
  virtual void RunEvent(std::string_view eventName) = 0;
  // A sound file by its full path; an empty path plays nothing.
  virtual void PlaySoundFile(const std::string& path) = 0;
  // A sound of the program's data folder, by file name.
  virtual void PlayDataSound(const std::string& name) = 0;
  // The service's cockpit page, after a test dial.
  virtual void OpenCockpitPage() = 0;
};

// The connection status dialog, which reads the session's fields when it refreshes.
class StatusView {
 public:
  virtual ~StatusView() = default;
  virtual bool Exists() = 0;
  // Creates the dialog when needed, refreshes and shows it.
  virtual void Show() = 0;
  virtual void SetStatusType(StatusType type, int errorCode) = 0;
  virtual void SetElapsedTime(int64_t seconds) = 0;
  virtual void Refresh() = 0;
};
