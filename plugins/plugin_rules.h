#pragma once

// The host rules of the plug-in contract that need no operating system: parsing what GetInfo
// returns, and the extension by which a file is looked up. Shared by both hosts.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Items of an extension list such as " MP3 ; mp2;;wav": each trimmed of white space and
// lower-cased; the first empty item ends the list ("mp3", "mp2").
std::vector<std::string> ParseExtensionList(std::string_view list);

// Lower-cased text after the last "." of the path's final component; empty when there is no dot
// or nothing follows it. A dot in a folder name does not count.
std::string ExtensionOfPath(std::string_view path);

// What a filter plug-in said about a file; both empty when none did.
struct FileDescription {
  std::string typeLabel;
  std::string text;  // up to seven tab-separated fields, at most 1023 characters
};

// What GetInfo handed back, checked against the contract's limits without trusting the plug-in:
// texts are measured with a bound, never read further than one byte past their limit.
struct PluginInfoCheck {
  bool answered = false;   // GetInfo succeeded and named an extension list
  bool accepted = false;   // ... and every limit holds
  bool certified = false;  // the flag is set and holds the certified value
  std::string extensionList;
  std::string description;
  std::string author;
  std::vector<std::string> extensions;  // parsed; empty means the plug-in registers nothing
};

PluginInfoCheck CheckPluginInfo(int result, const char* extensions, const char* description,
                                const char* author, const int* certified);

// The description text of a filled FilterFile buffer: up to the first zero byte, cut to at most
// kMaxDescriptionBytes - 1 characters when a plug-in wrote no terminator in time.
std::string TextOfFilterBuffer(const char* buffer, std::size_t size);

// A type label returned by a plug-in (null means none), read with the same bound.
std::string TypeLabelText(const char* label);
