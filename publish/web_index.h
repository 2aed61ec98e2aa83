#pragma once

// The text of the web index: plug-in records, index lines and the header of the published file,
// and the decision whether the index is due. No Win32 here; the shell walks the folders.

#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/plugin_rules.h"

struct ClientSettings;

inline constexpr char kPublishedIndexName[] = "lumbrel_new.lbd";
inline constexpr char kUncompressedIndexName[] = "lumbrel_new.tm1";
inline constexpr char kCompressedIndexName[] = "lumbrel_new.tm2";

// A local time as the index writes it.
struct IndexTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "%Y%m%d%H%M%S": 14 digits for the years 1000 to 9999.
std::string IndexTimeStamp(const IndexTime& time);

// What the index says about one plug-in that stayed loaded.
struct PluginIndexEntry {
  std::string fileName;  // without folder
  std::string digest;    // MD5 of the file; empty when it could not be read
  std::string extensionList;
  std::string author;
  std::string description;
  bool certified = false;
};

// Tab-separated fields and directly the tag "[certified]" or "[nc]"; no line end, so records
// stand one after the other. Tabs and line ends inside the plug-in's texts become blanks.
std::string PluginIndexRecord(const PluginIndexEntry& entry);

// "/" + folders below the public folder each followed by "/" + file name, path-encoded.
// `folderPrefix` is "/" or "/Musik/" and the like, not yet encoded.
std::string IndexUrlPath(std::string_view folderPrefix, std::string_view fileName);

struct IndexedFile {
  std::string urlPath;  // encoded
  IndexTime lastWrite;
  std::int64_t size = 0;
  FileDescription description;
};

// URL path, time, size, type label and description, tab-separated, ending in "\n". The size is
// written as its low 32 bits read as a signed number, the form the service reads. Line ends in
// the plug-in's texts, and tabs in its type label, become blanks, so a line stays one line.
std::string IndexLine(const IndexedFile& file);

// The line in front of the compressed stream: the start of the build, a line feed alone.
std::string PublishedIndexHeader(const IndexTime& buildStart);

// The index is a text file: every "\n" is stored as "\r\n".
std::string TextFileBytes(std::string_view text);

// True when the check is on and either the public folder differs from the one last indexed
// (without regard to case) or the last build is more than ICt seconds old. `now` is in the
// seconds LstIC counts.
bool IndexNeedsRebuild(const ClientSettings& settings, std::int64_t now);
