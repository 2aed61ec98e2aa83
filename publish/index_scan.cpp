/*
 * Walks the public folder depth first and writes one index line per visible file to the output. It
 * stops at the first write error or stop request. ScanPublicFolder builds a one-shot Scan that
 * holds its collaborators by reference, plus a result that every nested listing shares. Walk lists
 * a folder and hands each entry to Visit, which either recurses with a longer URL prefix or
 * describes the file and writes its line. Once result leaves kComplete, every open listing's
 * callback returns false, so the whole walk unwinds.
 */
#include "publish/index_scan.h"

namespace {

constexpr char kPathSeparator = '\\';

class Scan {
 public:
  Scan(FolderLister& lister, const FileDescriber& describe, IndexOutput& output,
       const std::atomic<bool>& stop)
      : lister(lister), describe(describe), output(output), stop(stop) {}

  ScanResult Run(const std::string& folder) {
    Walk(folder, "/");
    return result;
  }

 private:
  // Recursion happens inside the listing, so subfolders appear where the platform lists them.
  void Walk(const std::string& folder, const std::string& urlPrefix) {
    lister.List(folder, [&](const FolderEntry& entry) {
      if (stop.load(std::memory_order_relaxed)) result = ScanResult::kStopped;
      if (result != ScanResult::kComplete) return false;
      Visit(folder, urlPrefix, entry);
      return result == ScanResult::kComplete;
    });
  }

  void Visit(const std::string& folder, const std::string& urlPrefix, const FolderEntry& entry) {
    const std::string path = folder + kPathSeparator + entry.name;
    if (entry.folder) {
      // Skipping "." and ".." keeps the walk from re-entering the same folder or climbing above
      // it. For example, prefix "/" and folder "Musik" give "/Musik/" for its files.
      if (entry.name != "." && entry.name != "..") Walk(path, urlPrefix + entry.name + '/');
      return;
    }
    if (entry.hidden) return;
    const IndexedFile file{IndexUrlPath(urlPrefix, entry.name), entry.lastWrite, entry.size,
                           describe(path)};
    if (!output.Write(TextFileBytes(IndexLine(file)))) result = ScanResult::kOutputFailed;
  }

  FolderLister& lister;
  const FileDescriber& describe;
  IndexOutput& output;
  const std::atomic<bool>& stop;
  ScanResult result = ScanResult::kComplete;
};

}  // namespace

ScanResult ScanPublicFolder(const std::string& folder, FolderLister& lister,
                            const FileDescriber& describe, IndexOutput& output,
                            const std::atomic<bool>& stop) {
  return Scan(lister, describe, output, stop).Run(folder);
}
