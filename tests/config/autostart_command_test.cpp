/*
 * Tests the text stored as the autostart command and the check of whether a stored value names a
 * given program. A path is quoted only when it contains a blank. The check accepts the quoted and
 * the bare form, surrounding blanks and any letter case. It rejects an unmatched quote, arguments
 * after the path, a different or longer path, and an empty value.
 */
#include "config/autostart_command.h"

#include <gtest/gtest.h>

namespace {

TEST(AutostartCommandTest, QuotesAPathWithABlankOnly) {
  const struct {
    const char* path;
    const char* command;
  } cases[] = {
      {"C:\\Program Files\\Tolvane\\Tolvane.exe", "\"C:\\Program Files\\Tolvane\\Tolvane.exe\""},
      {"C:\\Tolvane\\Tolvane.exe", "C:\\Tolvane\\Tolvane.exe"},
      {"C:\\PROGRA~1\\Tolvane\\Tolvane.exe", "C:\\PROGRA~1\\Tolvane\\Tolvane.exe"},
  };
  // A short-form path contains no blank, so it stays unquoted like any other path without one.
  for (const auto& c : cases) EXPECT_EQ(AutostartCommand(c.path), c.command) << c.path;
}

TEST(AutostartCommandTest, QuotedAndUnquotedFormsNameTheSameProgram) {
  constexpr char kProgram[] = "C:\\Program Files\\Tolvane\\Tolvane.exe";
  const struct {
    const char* value;
    bool same;
  } cases[] = {
      {"\"C:\\Program Files\\Tolvane\\Tolvane.exe\"", true},
      {"C:\\Program Files\\Tolvane\\Tolvane.exe", true},
      {"  \"c:\\program files\\tolvane\\TOLVANE.EXE\" ", true},
      {"\"C:\\Program Files\\Tolvane\\Tolvane.exe", false},  // one quote is no quoting
      {"C:\\Program.exe", false},
      {"\"C:\\Program Files\\Tolvane\\Tolvane.exe\" /min", false},
      {"C:\\Program Files\\Tolvane\\Tolvane.exe.bak", false},
      {"\"\"", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutostartNamesProgram(c.value, kProgram), c.same) << c.value;
  }
  // Whatever AutostartCommand writes must be recognised by the check, so writing an entry and
  // finding it again agree.
  EXPECT_TRUE(AutostartNamesProgram(AutostartCommand(kProgram), kProgram));
  // Nothing names a program without a path.
  EXPECT_FALSE(AutostartNamesProgram("", ""));
}

}  // namespace
