/*
 * Formats the web index text: plug-in records, one tab-separated line per file, the published
 * header and the CRLF form of the file. It also decides from the settings whether a rebuild is
 * due. Texts from plug-ins pass through WithoutBreaks, which blanks the characters that would end
 * a line or a field.
 */
#include "publish/web_index.h"

#include <cstdio>

#include "base/text.h"
#include "config/client_settings.h"
#include "service/url_encoding.h"

namespace {

constexpr char kFieldSeparator = '\t';
constexpr char kCertifiedTag[] = "[certified]";
constexpr char kNotCertifiedTag[] = "[nc]";

// Texts from plug-ins go into tab-separated lines and records: a line end or a stray tab in
// them would forge lines or shift fields for the service, so they become blanks.
std::string WithoutBreaks(std::string_view text, std::string_view breaks) {
  std::string clean(text);
  for (char& c : clean) {
    if (breaks.find(c) != std::string_view::npos) c = ' ';
  }
  return clean;
}

constexpr std::string_view kLineBreaks = "\r\n";
constexpr std::string_view kFieldBreaks = "\t\r\n";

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
    record += WithoutBreaks(*field, kFieldBreaks);
    record += kFieldSeparator;
  }
  record += WithoutBreaks(entry.description, kFieldBreaks);
  record += entry.certified ? kCertifiedTag : kNotCertifiedTag;
  return record;
}

std::string IndexUrlPath(std::string_view folderPrefix, std::string_view fileName) {
  std::string path(folderPrefix);
  path += fileName;
  return PathEncode(path);
}

std::string IndexLine(const IndexedFile& file) {
  // Keeps the low 32 bits and reads them as signed. A 5368709120-byte file is written as
  // 1073741824, and one of 3221225472 bytes as -1073741824.
  const auto size = static_cast<std::int32_t>(static_cast<std::uint32_t>(file.size));
  std::string line = file.urlPath;
  line += kFieldSeparator;
  line += IndexTimeStamp(file.lastWrite);
  line += kFieldSeparator;
  line += std::to_string(size);
  line += kFieldSeparator;
  line += WithoutBreaks(file.description.typeLabel, kFieldBreaks);
  line += kFieldSeparator;
  // The description's own tabs separate its seven fields and stay.
  line += WithoutBreaks(file.description.text, kLineBreaks);
  line += '\n';
  return line;
}

std::string PublishedIndexHeader(const IndexTime& buildStart) {
  return IndexTimeStamp(buildStart) + '\n';
}

std::string TextFileBytes(std::string_view text) {
  std::string bytes;
  // Reserves about one extra byte per 16 characters for the inserted carriage returns; the string
  // grows if more are needed.
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // A "\r\n" already in the text becomes "\r\r\n", since only "\n" is looked at.
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool IndexNeedsRebuild(const ClientSettings& settings, std::int64_t now) {
  if (settings.ICe != 1) return false;
  // A different public folder forces a build whatever its age. "D:\Pub" and "d:\pub" count as the
  // same folder.
  if (LowerCaseText(settings.LstID) != LowerCaseText(settings.ServerPublicDir)) return true;
  // An LstIC of 0 means no timed rebuild, so only a folder change triggers one. With ICt 3600, a
  // build 3601 seconds ago gives true, and one 3600 seconds ago gives false.
  return settings.LstIC != 0 && now - settings.LstIC > settings.ICt;
}
