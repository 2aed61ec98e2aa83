#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/product.h"

// What GetVersionExA reported; valid is false when the call failed.
struct OsVersion {
  bool valid = false;
  unsigned platformId = 0;
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
  std::string servicePack;
};

struct LibraryVersion {
  unsigned major = 0;
  unsigned minor = 0;
};

// The libraries the system report lists, in order.
inline constexpr std::array<const char*, 4> kReportedLibraries = {"comctl32.dll", "shell32.dll",
                                                                  "shlwapi.dll", "shdocvw.dll"};

inline constexpr std::string_view kClientVersion = TOLVANE_PRODUCT_NAME "/" TOLVANE_VERSION " ";

// Short system name such as "Win98", "WinNT4Sp6" or "Win2k".
std::string OperatingSystemName(const OsVersion& version);
// One line per item: system name and version fields, then each reported library's version
// (nullopt when it has no DllGetVersion).
std::string SystemReportText(const OsVersion& version,
                             const std::array<std::optional<LibraryVersion>, 4>& libraries);
// "Tolvane/2.0.5 (<system name>)".
std::string ClientIdentification(const OsVersion& version);

// The same for the running system.
OsVersion QueryOsVersion();
std::optional<LibraryVersion> QueryLibraryVersion(const char* library);
std::string OperatingSystemName();
std::string SystemReport();
std::string ClientIdentification();
