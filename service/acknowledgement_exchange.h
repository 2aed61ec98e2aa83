#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "service/acknowledgement_answer.h"
#include "service/debug_capture.h"
#include "service/service_request.h"

struct ClientSettings;
class ProfileStore;

// What the acknowledgement needs of the running program besides the settings: the answer's
// actions, the clock, the system report, the content files and the downloads.
class AcknowledgementHost : public AnswerActions {
 public:
  // Seconds since 1970.
  virtual int64_t Now() = 0;
  virtual std::string SystemReport() = 0;
  // The content file check of the status document for a file of the data folder.
  virtual std::string CheckContentFile(const std::string& fileName) = 0;
  // Forgets the running downloads (they go on).
  virtual void ForgetDownloads() = 0;
};

// The acknowledgement of signals to the service: builds the request, hands it to a worker (or
// runs it in-line), and applies the answer. A signal that cannot be acknowledged is counted in
// AcknowledgeCounter, and the count goes out with the next exchange.
class AcknowledgementExchange {
 public:
  AcknowledgementExchange(ClientSettings& settings, ProfileStore& store,
                          ServiceRequestSender& sender)
      : settings(settings), store(store), sender(sender) {}

  // The host exists once the main window does; nothing is sent before.
  void SetHost(AcknowledgementHost* running) { host = running; }

  // A signal was accepted: sent at once while the PC is believed online, else counted.
  void Request(bool online);
  // The client has just come online: signals counted meanwhile are acknowledged.
  void SendOwed();
  // Every tick of the session clock: answers without root tag are repeated, at most every 30
  // seconds and three times, while the PC stays connected.
  void OnTick(bool connectedNow);
  // inLine 0: starts a worker and returns 1; inLine 1: runs the exchange here and returns its
  // complete flag; 0 when nothing was sent.
  int Send(int inLine);
  // The worker's record, back on the user-interface thread.
  void OnDone(std::unique_ptr<ServiceRequest> request);

  const AcknowledgementStatus& Status() const { return status; }
  // Complete flag of the last finished request.
  int ResultFlag() const { return resultFlag; }
  DebugCapture& Capture() { return capture; }

 private:
  // Raised and stored at once, so failures in a row add up even when the settings are reloaded
  // in between.
  void CountUnacknowledged();
  std::string StatusDocument(const std::string& oldError);

  ClientSettings& settings;
  ProfileStore& store;
  ServiceRequestSender& sender;
  AcknowledgementHost* host = nullptr;
  AcknowledgementStatus status;
  DebugCapture capture;
  int resultFlag = 0;
  int64_t lastStart = 0;
};

// "/ack-abs.php?login=...": the request's path and query from the settings, values as stored.
std::string AcknowledgementTarget(const ClientSettings& settings);

inline constexpr char kNoSignalPending[] = "nochleer";
// The service's error number for an acknowledgement it already has.
inline constexpr int kAlreadyAcknowledgedError = 114;
inline constexpr int64_t kRetrySeconds = 30;
inline constexpr int kMaxRetryAttempts = 3;
