#pragma once

#include <functional>
#include <optional>
#include <string>

struct ClientSettings;

// The diagnostic block of a status document, sent once after "DebugNext" or a failed answer.
struct StatusDebugInfo {
  std::string oldError;      // last error text before this request
  std::string capture;       // DebugCapture's content
  std::string systemReport;  // the system and library version report
};

// The check of a content item's file, by file name in the data folder: the last 8 digits of its
// MD5 digest, "xnr" for a file that exists but gives no digest, "xne" for a missing one.
using ContentFileCheck = std::function<std::string(const std::string& fileName)>;

// The client's status document (queues, content items, debug state) as the acknowledgement
// request carries it. `debugInfo` is included only when DebugMode is on.
std::string BuildStatusDocument(const ClientSettings& settings, const ContentFileCheck& check,
                                const std::optional<StatusDebugInfo>& debugInfo);

// The check for files in `dataFolder` (ending in a path separator).
std::string CheckContentFile(const std::string& dataFolder, const std::string& fileName);
