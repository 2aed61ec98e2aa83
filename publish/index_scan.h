#pragma once

// The walk over the public folder that writes one index line per visible file. The folder
// listing, the descriptions and the output are the shell's; this holds the decisions: which
// entries count, how URL paths grow, what happens on an output error or a stop request.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "plugins/plugin_rules.h"
#include "publish/web_index.h"

struct FolderEntry {
  std::string name;
  bool folder = false;
  bool hidden = false;
  std::int64_t size = 0;
  IndexTime lastWrite;
};

// Lists a folder in the order the platform returns its entries (".", ".." included). `visit`
// returns false to end the listing early.
class FolderLister {
 public:
  virtual ~FolderLister() = default;
  virtual void List(const std::string& folder,
                    const std::function<bool(const FolderEntry&)>& visit) = 0;
};

// Receives the index bytes; false on a write error.
class IndexOutput {
 public:
  virtual ~IndexOutput() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

using FileDescriber = std::function<FileDescription(const std::string& path)>;

enum class ScanResult { kComplete, kOutputFailed, kStopped };

// Hidden files are left out; folders, hidden ones too, are entered. A folder that cannot be
// listed adds nothing. `folder` is the public folder without trailing backslash. `stop` is
// checked before every entry, so a build can be abandoned within one description.
ScanResult ScanPublicFolder(const std::string& folder, FolderLister& lister,
                            const FileDescriber& describe, IndexOutput& output,
                            const std::atomic<bool>& stop);
