/*
 * Sends acknowledgements to the service and applies their answers. Request, SendOwed and OnTick
 * decide when to Send. Send builds the status document and target from the settings, resets the
 * activation flags and runs the request in-line or on a worker; OnDone then handles the finished
 * request on either path. An accepted answer clears AcknowledgeCounter and saves the settings; a
 * rejected one reloads them from the store and counts one more unacknowledged signal.
 */
#include "service/acknowledgement_exchange.h"

#include "config/client_settings.h"
#include "config/profile_store.h"
#include "service/content_items.h"
#include "service/status_document.h"
#include "service/url_encoding.h"

namespace {

constexpr char kAckPath[] = "/ack-abs.php";
constexpr char kProtocolVersion[] = "FR205";
constexpr char kSettingsSection[] = "Settings";
constexpr char kCounterKey[] = "AcknowledgeCounter";

// 3 asks for activation and for cutting every connection once the signal is requested.
const char* ActivationKey(const ClientSettings& settings) {
  if (settings.activationRequested == 1) {
    return settings.activationDrop == 1 ? "&activate=3" : "&activate=1";
  }
  return "&activate=0";
}

}  // namespace

// icallcount is AcknowledgeCounter plus the signal sent now: with two counted it sends 3.
std::string AcknowledgementTarget(const ClientSettings& settings) {
  return std::string(kAckPath) + "?login=" + settings.User + "&fromisdn=" + settings.FromISDN +
         "&clientversion=" + kProtocolVersion + "&msnlistversion=" + settings.MSNListVersion +
         "&password=" + settings.CryptedPW +
         "&icallcount=" + std::to_string(settings.AcknowledgeCounter + 1) +
         "&seqnr=" + std::to_string(settings.ASeqNr) + ActivationKey(settings);
}

void AcknowledgementExchange::Request(bool online) {
  if (online) {
    Send(0);
  } else {
    CountUnacknowledged();
  }
}

void AcknowledgementExchange::SendOwed() {
  if (settings.AcknowledgeCounter > 0) Send(0);
}

void AcknowledgementExchange::OnTick(bool connectedNow) {
  if (!connectedNow || !host || settings.AcknowledgeCounter <= 0) return;
  // attempts rises only on answers without root tag and is reset on acceptance, so a value from 1
  // to kMaxRetryAttempts means such an answer is outstanding.
  if (status.attempts < 1 || status.attempts > kMaxRetryAttempts) return;
  if (host->Now() - lastStart > kRetrySeconds) Send(0);
}

std::string AcknowledgementExchange::StatusDocument(const std::string& oldError) {
  std::optional<StatusDebugInfo> debugInfo;
  // Debug information goes out when a failed parse asked for it, and carries the error text from
  // before this send.
  if (settings.sendDebugInfo > 0) {
    debugInfo = StatusDebugInfo{oldError, capture.Text(), host->SystemReport()};
  }
  auto check = [this](const std::string& fileName) { return host->CheckContentFile(fileName); };
  std::string document = BuildStatusDocument(settings, check, debugInfo);
  // Reset after building, so debug information goes out with one request only.
  settings.sendDebugInfo = 0;
  capture.Take();
  return document;
}

int AcknowledgementExchange::Send(int inLine) {
  if (!host) {
    CountUnacknowledged();
    return 0;
  }
  // The previous error is kept for the debug information before the status is cleared for this
  // exchange.
  const std::string oldError = status.lastErrorText;
  status.lastErrorText.clear();
  status.errorLink.clear();
  status.errorLinkText.clear();

  auto request = std::make_unique<ServiceRequest>();
  request->body = "data=" + FormEncode(StatusDocument(oldError));
  request->target = AcknowledgementTarget(settings);
  // Reset only after the target has read them, so an activation is asked for in one request only.
  settings.activationRequested = 0;
  settings.activationDrop = 0;
  request->verb = ServiceRequest::kPost;
  const int64_t now = host->Now();
  settings.LstA = static_cast<int>(now);
  settings.LstBA = static_cast<int>(now);
  host->ForgetDownloads();

  // In-line, OnDone runs here before Send returns, so the caller already sees the applied answer.
  if (inLine == 1) {
    sender.RunInLine(*request);
    const int complete = request->complete;
    OnDone(std::move(request));
    return complete;
  }
  // A refused start counts as an attempt too, so the retry cannot refuse on every tick.
  lastStart = now;
  if (!sender.StartWorker(RequestKind::Acknowledgement, std::move(request))) {
    CountUnacknowledged();
    return 0;
  }
  return 1;
}

void AcknowledgementExchange::OnDone(std::unique_ptr<ServiceRequest> request) {
  resultFlag = request->complete;
  sender.ClearRegistered(RequestKind::Acknowledgement);
  // The transfer error comes first; a parsed answer may replace it.
  status.lastErrorText = request->errorText;

  int parsed = 0;
  if (request->complete == 1 && host) {
    capture.SetEnabled(settings.DebugMode > 0);
    parsed = ParseAcknowledgementAnswer(request->answer, settings, status, *host, &capture);
  }
  // The service knows this acknowledgement already.
  const bool accepted = parsed == 1 || status.lastErrorNumber == kAlreadyAcknowledgedError;
  // Accepted: the item counters and AcknowledgeCounter are reset and the settings stored, so
  // nothing is owed any more.
  if (accepted) {
    content_items::ResetCounters(settings.BN);
    settings.AcknowledgeCounter = 0;
    status.attempts = 0;
    if (parsed == 1) status.lastErrorText.clear();
    settings.FromISDN = kNoSignalPending;
    settings.Save(store);
  } else {
    // Undoes what a broken answer changed in memory.
    settings.Load(store);
    // Counted after the reload, so the stored counter is raised rather than a value the answer
    // changed.
    CountUnacknowledged();
  }
}

void AcknowledgementExchange::CountUnacknowledged() {
  ++settings.AcknowledgeCounter;
  store.WriteInt(kSettingsSection, kCounterKey, settings.AcknowledgeCounter);
}
