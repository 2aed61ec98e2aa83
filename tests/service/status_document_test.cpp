/*
 * Checks that BuildStatusDocument writes the queue settings, the content-item checks and the debug
 * status as exact text, and checks CheckContentFile's three outcomes. The check callback is given
 * content names and returns their check text, so the document tests need no files. Debug
 * information appears only when DebugMode is on.
 */
#include "service/status_document.h"

#include <cstdio>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "config/client_settings.h"

namespace {

TEST(StatusDocumentTest, ByteForByteWithQueuesAndContentItems) {
  ClientSettings settings("C:\\T\\");
  // Each queue's three settings appear on one line in the order C, R, V.
  settings.STC = 7, settings.STR = 8, settings.STV = 1;
  settings.SMC = 0, settings.SMR = 12, settings.SMV = 3;
  settings.SLC = -1, settings.SLR = 0, settings.SLV = 0;
  // Each BN entry is a '<'-separated list. Its first field is the id, its fourth is the content
  // name for the check, and its fifth and sixth are the two numbers. Empty or missing numbers give
  // 0, and entry 14, with no name, gets xne.
  settings.BN = {"12<http://h/a.gif<j<a.gif<5<2<Alt", "13<u<j<b.gif<<<", "14<u"};
  settings.DebugMode = 0;
  const std::map<std::string, std::string> checks = {{"a.gif", "1234abcd"}, {"b.gif", "xnr"}};
  auto check = [&checks](const std::string& name) {
    auto found = checks.find(name);
    return found == checks.end() ? std::string("xne") : found->second;
  };
  const std::string expected =
      "<QC>\n<VER>1</VER>\n"
      "<Q T=[top]>\n7,8,1\n</Q>\n"
      "<Q T=[middle]>\n0,12,3\n</Q>\n"
      "<Q T=[low]>\n-1,0,0\n</Q>\n"
      "</QC>\n<BC>\n<VER>1</VER>\n"
      "12,1234abcd,5,2\n"
      "13,xnr,0,0\n"
      "14,xne,0,0\n"
      "</BC>\n<DEBUGSTATUS>\nOFF\n</DEBUGSTATUS>\n";
  EXPECT_EQ(BuildStatusDocument(settings, check, std::nullopt), expected);
  // Debug information needs DebugMode.
  EXPECT_EQ(BuildStatusDocument(settings, check, StatusDebugInfo{"a", "b", "c"}), expected);
}

TEST(StatusDocumentTest, DebugInformationWhenDebugModeIsOn) {
  ClientSettings settings("C:\\T\\");
  settings.DebugMode = 1;
  auto check = [](const std::string&) { return std::string("xne"); };
  const std::string head =
      "<QC>\n<VER>1</VER>\n<Q T=[top]>\n0,0,0\n</Q>\n<Q T=[middle]>\n0,0,0\n</Q>\n"
      "<Q T=[low]>\n0,0,0\n</Q>\n</QC>\n<BC>\n<VER>1</VER>\n</BC>\n"
      "<DEBUGSTATUS>\nON\n</DEBUGSTATUS>\n";
  // With DebugMode on but no debug info, only the status reads ON and nothing follows it.
  EXPECT_EQ(BuildStatusDocument(settings, check, std::nullopt), head);
  EXPECT_EQ(BuildStatusDocument(settings, check,
                                StatusDebugInfo{"alt (Fehler 1)", "[ENDOFRESPONSE]\n", "Win98"}),
            head +
                "<DEBUGINFO>\n<OLDERROR>alt (Fehler 1)</OLDERROR>\n"
                "<LASTACK>[ENDOFRESPONSE]\n</LASTACK><WINVER>Win98</WINVER></DEBUGINFO>\n");
}

TEST(StatusDocumentTest, ContentFileChecks) {
  const std::string folder = testing::TempDir();
  std::ofstream(folder + "full.bin", std::ios::binary) << "abc";
  std::ofstream(folder + "empty.bin", std::ios::binary).close();
  // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
  EXPECT_EQ(CheckContentFile(folder, "full.bin"), "28e17f72");
  EXPECT_EQ(CheckContentFile(folder, "empty.bin"), "xnr");
  EXPECT_EQ(CheckContentFile(folder, "missing.bin"), "xne");
  std::remove((folder + "full.bin").c_str());
  std::remove((folder + "empty.bin").c_str());
}

}  // namespace
