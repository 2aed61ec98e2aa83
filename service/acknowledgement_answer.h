#pragma once

#include <string>
#include <string_view>

struct ClientSettings;
class DebugCapture;

// The program's state of the acknowledgement that answers change; never stored.
struct AcknowledgementStatus {
  std::string lastErrorText;  // last failure: HTTP, transfer or the service's <ERROR>
  std::string errorLink;      // URL and LINKTEXT of the last <ERROR>
  std::string errorLinkText;
  int lastErrorNumber = 0;  // NUMBER of the last <ERROR>
  std::string activationStatus;
  std::string activationDetail;
  int attempts = 0;  // answers without root tag since the last accepted one
};

// What an answer sets off beyond the settings record.
class AnswerActions {
 public:
  virtual ~AnswerActions() = default;
  // A command word of an <ACKEVENT>, run as a signal's would be.
  virtual void RunCommand(const std::string& word, const std::string& argument) = 0;
  // The message window with the news text.
  virtual void ShowNews(const std::string& text) = 0;
  // Fetches `url` into the data folder's `fileName`, detached.
  virtual void StartDownload(const std::string& url, const std::string& fileName) = 0;
  // Deletes the data folder's `fileName`; a failure is ignored.
  virtual void DeleteContentFile(const std::string& fileName) = 0;
};

// Reads an acknowledgement answer and applies its sections as they come: to `settings`, to
// `status` and through `actions`. Returns 1 when the service accepted the acknowledgement, 0
// when not (no root tag, a broken section, an <ERROR>). What a section changed before a failure
// stays changed; the caller decides what is kept.
int ParseAcknowledgementAnswer(std::string_view answer, ClientSettings& settings,
                               AcknowledgementStatus& status, AnswerActions& actions,
                               DebugCapture* capture = nullptr);

inline constexpr char kInvalidAnswerText[] = "Übertragungsfehler: Ungültige Antwort vom Server";
