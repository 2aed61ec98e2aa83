#include "publish/web_index.h"

#include <cstdio>

#include "base/text.h"
#include "config/client_settings.h"
#include "service/url_encoding.h"

namespace {

constexpr char kFieldSeparator = '\t';
constexpr char kCertifiedTag[] = "[certified]";
constexpr char kNotCertifiedTag[] = "[nc]";

}  // namespace

std::string IndexTimeStamp(const IndexTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

std::string PluginIndexRecord(const PluginIndexEntry& entry) {
  std::string record;
  for (const std::string* field :
       {&entry.fileName, &entry.digest, &entry.extensionList, &entry.author}) {
    record += *field;
    record += kFieldSeparator;
  }
  record += entry.description;
  record += entry.certified ? kCertifiedTag : kNotCertifiedTag;
  return record;
}

std::string IndexUrlPath(std::string_view folderPrefix, std::string_view fileName) {
  std::string path(folderPrefix);
  path += fileName;
  return PathEncode(path);
}

std::string IndexLine(const IndexedFile& file) {
  const auto size = static_cast<std::int32_t>(static_cast<std::uint32_t>(file.size));
  std::string line = file.urlPath;
  line += kFieldSeparator;
  line += IndexTimeStamp(file.lastWrite);
  line += kFieldSeparator;
  line += std::to_string(size);
  line += kFieldSeparator;
  line += file.description.typeLabel;
  line += kFieldSeparator;
  line += file.description.text;
  line += '\n';
  return line;
}

std::string PublishedIndexHeader(const IndexTime& buildStart) {
  return IndexTimeStamp(buildStart) + '\n';
}

std::string TextFileBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool IndexNeedsRebuild(const ClientSettings& settings, std::int64_t now) {
  if (settings.ICe != 1) return false;
  if (LowerCaseText(settings.LstID) != LowerCaseText(settings.ServerPublicDir)) return true;
  return settings.LstIC != 0 && now - settings.LstIC > settings.ICt;
}
