// The MP3 filter plug-in: thin exports over the byte-reading core.

#include <cstdio>
#include <cstring>

#include "plugins/filter_plugin.h"
#include "plugins/tunesift/mp3_description.h"

namespace {

constexpr char kExtensions[] = "mp3;";
constexpr char kDescription[] = "Tolvane MP3-Filter, v. 1.4 (18.10.2000)";
constexpr char kAuthor[] = "Tolvane-Team";
constexpr int kCertified = kCertifiedValue;
constexpr char kTypeLabel[] = "MP3";

// The file through the C runtime, opened for reading as bytes.
class FileByteReader : public ByteReader {
 public:
  explicit FileByteReader(const char* path) : file(path ? std::fopen(path, "rb") : nullptr) {}
  ~FileByteReader() override {
    if (file != nullptr) std::fclose(file);
  }
  FileByteReader(const FileByteReader&) = delete;
  FileByteReader& operator=(const FileByteReader&) = delete;

  bool Opened() const { return file != nullptr; }

  bool SeekFromStart(uint32_t offset) override {
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
  }
  bool SeekBeforeEnd(uint32_t distance) override {
    // Seeking before the start fails, which is what a file shorter than `distance` must do.
    return _fseeki64(file, -static_cast<long long>(distance), SEEK_END) == 0;
  }
  std::size_t Read(std::span<uint8_t> dest) override {
    return std::fread(dest.data(), 1, dest.size(), file);
  }

 private:
  std::FILE* file;
};

}  // namespace

extern "C" {

int __cdecl GetInfo(const char** extensions, const char** description, const char** author,
                    const int** certified) {
  if (extensions != nullptr) *extensions = kExtensions;
  if (description != nullptr) *description = kDescription;
  if (author != nullptr) *author = kAuthor;
  if (certified != nullptr) *certified = &kCertified;
  return 1;
}

int __cdecl FilterFile(const char* path, const char* extension, char* text,
                       const char** typeLabel) {
  if (extension == nullptr || std::strcmp(extension, "mp3") != 0 || text == nullptr) return 0;
  std::memset(text, 0, kMaxDescriptionBytes);
  try {
    FileByteReader file(path);
    const Mp3Description description = DescribeMp3(file.Opened() ? &file : nullptr);
    const std::size_t length = description.text.copy(text, kMaxDescriptionBytes - 1);
    text[length] = '\0';
    if (typeLabel != nullptr) *typeLabel = kTypeLabel;
    return description.complete ? 1 : 0;
  } catch (...) {
    // Nothing may cross the library boundary; the host gets whatever text is there.
    return 0;
  }
}
}
