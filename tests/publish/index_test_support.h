#pragma once

// Reading what an index build left behind, the way the service would.

#include <string>
#include <vector>

std::string ReadBytes(const std::string& path);
std::string Md5OfFile(const std::string& path);
// "%Y%m%d%H%M%S" of the file's last write in local time, as the system converts it.
std::string LocalStamp(const std::string& path);
// The text cut after every "\n" (kept), sorted: the walk's order is the platform's.
std::vector<std::string> SortedLines(const std::string& text);

// A published index split into its header line and the decoded stream.
struct PublishedIndex {
  std::string header;  // with its line feed
  std::string index;
  bool decoded = false;
};

PublishedIndex ReadPublished(const std::string& path);
// The header is 14 digits and a line feed.
bool IsIndexHeader(const std::string& header);
