/*
 * Builds and publishes the web index in three steps. WriteUncompressedIndex writes the plugin
 * records from the last LoadPlugins call and then the public-folder scan into the program folder.
 * CBZipper compresses that file into a second file. Publish then writes the dated header followed
 * by the compressed bytes into the public folder. The registry filled by LoadPlugins also
 * describes each scanned file. The stop flag reaches only the scan, and compression and publishing
 * run to completion once they start.
 */
#include "publish/index_builder.h"

#include <windows.h>

#include "base/handles.h"
#include "base/md5_digest.h"
#include "config/folders.h"
#include "publish/bzipper.h"
#include "publish/index_scan.h"
#include "publish/local_file_time.h"
#include "publish/web_index.h"

namespace {

constexpr std::size_t kCopyBufferSize = 32 * 1024;
constexpr char kPluginFolderName[] = "plugins";

class FileSystemLister : public FolderLister {
 public:
  void List(const std::string& folder,
            const std::function<bool(const FolderEntry&)>& visit) override {
    WIN32_FIND_DATAA found{};
    // FindHandle closes the search when the function returns, on every path.
    const FindHandle find(FindFirstFileA((folder + "\\*.*").c_str(), &found));
    // A missing or unreadable folder visits nothing.
    if (!find) return;
    do {
      const FolderEntry entry{found.cFileName,
                              (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                              (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                              FileSizeOf(found.nFileSizeHigh, found.nFileSizeLow),
                              LocalIndexTime(found.ftLastWriteTime)};
      // A false return from visit ends the listing early, for instance when the scan is asked to
      // stop.
      if (!visit(entry)) return;
    } while (FindNextFileA(find.Get(), &found));
  }
};

// Collects writes into the copy buffer so 100 000 short lines cost few system calls.
class BufferedFileOutput : public IndexOutput {
 public:
  explicit BufferedFileOutput(const std::string& path)
      : file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr)) {
    buffer.reserve(kCopyBufferSize);
  }

  bool IsOpen() const { return static_cast<bool>(file); }

  bool Write(std::string_view bytes) override {
    // Flushes before the buffer would grow past its reserved size. For example, with 30000 bytes
    // held, a write of 4000 flushes first and leaves 4000 buffered.
    if (buffer.size() + bytes.size() > kCopyBufferSize && !Flush()) return false;
    // A write at least as large as the buffer goes straight to the file after the flush.
    if (bytes.size() >= kCopyBufferSize) return WriteAll(bytes);
    buffer.append(bytes);
    return true;
  }

  bool Close() {
    const bool flushed = Flush();
    // Release hands the handle to CloseHandle so FileHandle does not close it again. The close is
    // attempted even when the flush failed.
    return CloseHandle(file.Release()) != 0 && flushed;
  }

 private:
  bool Flush() {
    const bool written = WriteAll(buffer);
    buffer.clear();
    return written;
  }

  bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD written = 0;
      if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
          written == 0) {
        return false;
      }
      bytes.remove_prefix(written);
    }
    return true;
  }

  FileHandle file;
  std::string buffer;
};

std::string FileNameOf(const std::string& path) {
  // With no separator, npos + 1 wraps to 0 and the whole path is returned.
  return path.substr(path.find_last_of("\\/") + 1);
}

}  // namespace

std::string PublishedIndexPath(const std::string& publicFolder) {
  return FolderWithBackslash(publicFolder) + kPublishedIndexName;
}

CIndexBuilder::CIndexBuilder(const std::string& programFolder, const std::string& publicFolder)
    : uncompressedPath(programFolder + kUncompressedIndexName),
      compressedPath(programFolder + kCompressedIndexName),
      publishedPath(PublishedIndexPath(publicFolder)),
      pluginFolder(programFolder + kPluginFolderName) {
  const std::string folder = FolderWithBackslash(publicFolder);
  // Drops the last character of FolderWithBackslash's result, so the scan gets the folder without
  // a trailing separator.
  this->publicFolder = folder.substr(0, folder.size() - 1);
}

void CIndexBuilder::LoadPlugins() {
  registry.Load(pluginFolder);
  pluginRecords.clear();
  for (const PluginRecord& plugin : registry.Plugins()) {
    std::string digest;
    DigestOfFile(plugin.path, digest);
    pluginRecords += PluginIndexRecord({FileNameOf(plugin.path), digest, plugin.extensionList,
                                        plugin.author, plugin.description, plugin.certified});
  }
}

bool CIndexBuilder::BuildIndex(const std::atomic<bool>& stop) {
  // The header time is taken before the scan, so it reflects when the build began.
  const std::string header = PublishedIndexHeader(LocalIndexTimeNow());
  if (!WriteUncompressedIndex(stop)) return false;
  // The published file is not touched until Publish, so a failed scan or compression leaves the
  // earlier index in place.
  if (!CBZipper().Compress(uncompressedPath, compressedPath)) return false;
  return Publish(header);
}

bool CIndexBuilder::WriteUncompressedIndex(const std::atomic<bool>& stop) {
  BufferedFileOutput output(uncompressedPath);
  if (!output.IsOpen()) return false;
  if (!output.Write(TextFileBytes(pluginRecords + "\n\n"))) return false;
  FileSystemLister lister;
  const FileDescriber describe = [this](const std::string& path) {
    return registry.Describe(path);
  };
  const ScanResult scanned = ScanPublicFolder(publicFolder, lister, describe, output, stop);
  // The output is closed even after an incomplete scan, but only a complete scan counts as
  // success.
  return output.Close() && scanned == ScanResult::kComplete;
}

// The compressed file is opened first, so a failure there keeps the index published before.
bool CIndexBuilder::Publish(const std::string& header) {
  const FileHandle compressed(CreateFileA(compressedPath.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!compressed) return false;
  BufferedFileOutput published(publishedPath);
  // The header goes first and the compressed stream follows unchanged.
  if (!published.IsOpen() || !published.Write(header)) return false;
  std::string chunk(kCopyBufferSize, '\0');
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(compressed.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read,
                  nullptr)) {
      return false;
    }
    // A successful read of zero bytes marks the end of the compressed file.
    if (read == 0) break;
    if (!published.Write(std::string_view(chunk).substr(0, read))) return false;
  }
  return published.Close();
}
