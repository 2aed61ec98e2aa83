/*
 * Checks the system report. OperatingSystemName turns an OsVersion into a short name, and
 * ClientIdentification wraps that name in the client's identification string. SystemReportText
 * lists the version fields followed by one line for each of four libraries. The last test runs the
 * same functions against the machine running the test and checks only prefixes.
 */
#include "config/system_report.h"

#include <gtest/gtest.h>

namespace {

// Builds a valid OsVersion with the build number fixed at 1381, so only platform, major, minor and
// the service-pack text vary between cases.
OsVersion Version(unsigned platform, unsigned major, unsigned minor, std::string sp = "") {
  return OsVersion{true, platform, major, minor, 1381, std::move(sp)};
}

TEST(SystemReportTest, OperatingSystemNames) {
  struct Case {
    OsVersion version;
    std::string name;
  };
  // Traced from the cases: the service-pack number is the digits after "service pack ", matched
  // without regard to case and stopping at the first non-digit ("12a" gives 12). No digits, or any
  // other text, give no suffix, and major 5 ignores minor and service pack.
  const Case cases[] = {
      {Version(1, 4, 0), "Win95"},
      {Version(1, 4, 10), "Win98"},
      {Version(1, 4, 90), "Win9x"},
      {Version(2, 4, 0, "Service Pack 6"), "WinNT4Sp6"},
      {Version(2, 4, 0, "service pack 12a"), "WinNT4Sp12"},
      {Version(2, 4, 0, "Service Pack "), "WinNT4"},
      {Version(2, 4, 0, "Update Pack 66"), "WinNT4"},
      {Version(2, 4, 0, ""), "WinNT4"},
      {Version(2, 5, 0), "Win2k"},
      {Version(2, 5, 1, "Service Pack 2"), "Win2k"},
      {Version(2, 10, 0), "WinNTx"},
      {Version(3, 7, 2), "Win_3/7/2"},
      {OsVersion{}, "UKNWN WIN"},
  };
  for (const auto& c : cases) EXPECT_EQ(OperatingSystemName(c.version), c.name) << c.name;
}

TEST(SystemReportTest, ClientIdentificationNamesVersionAndSystem) {
  EXPECT_EQ(ClientIdentification(Version(1, 4, 10)), "Tolvane/2.0.5 (Win98)");
  EXPECT_EQ(ClientIdentification(OsVersion{}), "Tolvane/2.0.5 (UKNWN WIN)");
}

TEST(SystemReportTest, ReportListsSystemThenLibraries) {
  const std::array<std::optional<LibraryVersion>, 4> libraries = {
      LibraryVersion{5, 81}, std::nullopt, LibraryVersion{6, 0}, std::nullopt};
  EXPECT_EQ(SystemReportText(Version(2, 4, 0, "Service Pack 6"), libraries),
            "OS       :WinNT4Sp6\n"
            "BuildNr. :1381\n"
            "MajorVer.:4\n"
            "MinorVer.:0\n"
            "Platform :2\n"
            "Version :Service Pack 6\n"
            "comctl32.dll : Ver. 5.81\n"
            "shell32.dll : Ver 4.70 or below\n"
            "shlwapi.dll : Ver. 6.0\n"
            "shdocvw.dll : Ver 4.70 or below\n");
  // Without a valid version the six OS lines collapse into a single line.
  EXPECT_EQ(SystemReportText(OsVersion{}, {}),
            "OS Version nicht da\n"
            "comctl32.dll : Ver 4.70 or below\n"
            "shell32.dll : Ver 4.70 or below\n"
            "shlwapi.dll : Ver 4.70 or below\n"
            "shdocvw.dll : Ver 4.70 or below\n");
}

// The exact values depend on the running machine. So only the first line, a library line and the
// identification prefix are checked, plus that an unknown library yields no version.
TEST(SystemReportTest, RunningSystemGivesAFullReport) {
  const std::string report = SystemReport();
  EXPECT_EQ(report.rfind("OS       :", 0), 0u) << report;
  EXPECT_NE(report.find("comctl32.dll : Ver"), std::string::npos) << report;
  EXPECT_EQ(ClientIdentification().rfind("Tolvane/2.0.5 (Win", 0), 0u);
  EXPECT_FALSE(QueryLibraryVersion("no_such_library_here.dll"));
}

}  // namespace
