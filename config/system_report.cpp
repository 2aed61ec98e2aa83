/*
 * Builds a short system name, a multi-line report and a client identification string from an
 * OsVersion and the versions of the listed libraries. The formatting functions take their data as
 * arguments, so they work on any values. The versions without arguments query the running system
 * through GetVersionExA and each library's DllGetVersion export, then pass the results on.
 */
#include "config/system_report.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "base/handles.h"
#include "base/text.h"

namespace {

constexpr unsigned kPlatformWin9x = 1;
constexpr unsigned kPlatformNt = 2;
constexpr std::string_view kServicePackPrefix = "Service Pack";
// In "Service Pack 6" the digit sits at index 13, just after the prefix and one space.
constexpr size_t kServicePackNumberAt = 13;

std::string Format(const char* format, unsigned value) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, value);
  return buffer;
}

// The layout of DLLVERSIONINFO, which DllGetVersion fills.
struct DllVersionInfo {
  DWORD size;
  DWORD major;
  DWORD minor;
  DWORD build;
  DWORD platform;
};
// DllGetVersion is handed this struct with its size field set, so the layout must be exactly five
// DWORDs.
static_assert(sizeof(DllVersionInfo) == 20);

using DllGetVersionFunction = HRESULT(CALLBACK*)(DllVersionInfo*);

}  // namespace

std::string OperatingSystemName(const OsVersion& version) {
  if (!version.valid) return "UKNWN WIN";
  if (version.platformId == kPlatformWin9x) {
    if (version.minor == 0) return "Win95";
    if (version.minor == 10) return "Win98";
    return "Win9x";
  }
  if (version.platformId == kPlatformNt) {
    if (version.major == 4) {
      std::string name = "WinNT4";
      const std::string& sp = version.servicePack;
      // The size check leaves at least one character after the prefix. atoi reads the leading
      // digits there, so "Service Pack 6a" gives "WinNT4Sp6" and a non-digit gives "Sp0".
      if (sp.size() > kServicePackNumberAt && StartsWithNoCase(sp, kServicePackPrefix)) {
        name += "Sp" + std::to_string(std::atoi(sp.c_str() + kServicePackNumberAt));
      }
      return name;
    }
    if (version.major == 5) return "Win2k";
    return "WinNTx";
  }
  // Any other platform id is reported with its raw numbers: platform 3 with version 10.0 gives
  // "Win_3/10/0".
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "Win_%u/%u/%u", version.platformId, version.major,
                version.minor);
  return buffer;
}

std::string SystemReportText(const OsVersion& version,
                             const std::array<std::optional<LibraryVersion>, 4>& libraries) {
  std::string report;
  if (version.valid) {
    report += "OS       :" + OperatingSystemName(version) + "\n";
    report += Format("BuildNr. :%u\n", version.build);
    report += Format("MajorVer.:%u\n", version.major);
    report += Format("MinorVer.:%u\n", version.minor);
    report += Format("Platform :%u\n", version.platformId);
    report += "Version :" + version.servicePack + "\n";
  } else {
    report += "OS Version nicht da\n";
  }
  // The library names and the libraries array both hold four entries, so the index fits both. A
  // library without a version is listed as an old version rather than left out.
  for (size_t i = 0; i < kReportedLibraries.size(); ++i) {
    report += kReportedLibraries[i];
    report += " : ";
    if (libraries[i]) {
      char buffer[64];
      std::snprintf(buffer, sizeof(buffer), "Ver. %u.%u\n", libraries[i]->major,
                    libraries[i]->minor);
      report += buffer;
    } else {
      report += "Ver 4.70 or below\n";
    }
  }
  return report;
}

std::string ClientIdentification(const OsVersion& version) {
  return std::string(kClientVersion) + "(" + OperatingSystemName(version) + ")";
}

OsVersion QueryOsVersion() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  OsVersion version;
  if (!GetVersionExA(&info)) return version;
  version.valid = true;
  version.platformId = info.dwPlatformId;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  // strnlen stops at the end of the array, so a service pack text that fills it without a NUL is
  // cut at the array's size.
  version.servicePack.assign(info.szCSDVersion,
                             strnlen(info.szCSDVersion, sizeof(info.szCSDVersion)));
  return version;
}

std::optional<LibraryVersion> QueryLibraryVersion(const char* library) {
  ModuleHandle module(LoadLibraryA(library));
  if (!module) return std::nullopt;
  auto getVersion = reinterpret_cast<DllGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(module.Get(), "DllGetVersion")));
  if (!getVersion) return std::nullopt;
  DllVersionInfo info = {};
  info.size = sizeof(info);
  // A negative HRESULT means failure; any non-negative result is taken as success.
  if (getVersion(&info) < 0) return std::nullopt;
  return LibraryVersion{info.major, info.minor};
}

std::string OperatingSystemName() {
  return OperatingSystemName(QueryOsVersion());
}

std::string SystemReport() {
  std::array<std::optional<LibraryVersion>, 4> libraries;
  for (size_t i = 0; i < kReportedLibraries.size(); ++i) {
    libraries[i] = QueryLibraryVersion(kReportedLibraries[i]);
  }
  return SystemReportText(QueryOsVersion(), libraries);
}

std::string ClientIdentification() {
  return ClientIdentification(QueryOsVersion());
}
