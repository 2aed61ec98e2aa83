/*
 * Checks the signal table, whose entries are '<'-separated texts of a pattern, a sender and then
 * command and argument fields. FindForCallingNumber scans the entries in order for the first
 * pattern found inside a calling number, and returns that entry's index with its command fields.
 * The editing methods find entries by the exact pattern, and SendersOf collects the sender fields
 * of a list of entries.
 */
#include "config/signal_table.h"

#include <gtest/gtest.h>

namespace {

using Commands = std::vector<std::string>;

TEST(SignalTableTest, CallingNumberMatchingTwoPatternsSelectsTheFirstEntry) {
  SignalTable table;
  // "608245" occurs inside the calling number, so entry 1 wins before entry 2, whose pattern
  // equals the whole number; entry 0's pattern does not occur.
  table.entries = {"999<1<GoOnline<1<", "608245<0731608245<PlaySound<a.wav<",
                   "0731608245<0731608245<GoOffline<0<"};
  auto match = table.FindForCallingNumber("0731608245");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->index, 1u);
  EXPECT_EQ(match->commands, (Commands{"PlaySound", "a.wav"}));
}

TEST(SignalTableTest, PatternMayOccurAnywhereInTheCallingNumber) {
  SignalTable table;
  // The pattern is matched as plain text, so "empty" matches only a calling number containing
  // those letters, and "1608" is found in the middle of the longer number.
  table.entries = {"empty<x<ShowMsg<keine Nummer<", "1608<0731608245<GoOnline<1<"};
  EXPECT_EQ(table.FindForCallingNumber("empty")->index, 0u);
  EXPECT_EQ(table.FindForCallingNumber("00497311608245")->index, 1u);
  EXPECT_FALSE(table.FindForCallingNumber("0891234"));
}

TEST(SignalTableTest, EmptyPatternMatchesNoCaller) {
  SignalTable table;
  // Both the empty entry and the entry with an empty first field are passed over rather than
  // matching every number.
  table.entries = {"", "<0731<GoOnline<1<", "0731<0731<PlaySound<b.wav<"};
  auto match = table.FindForCallingNumber("0731608245");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->index, 2u);
  EXPECT_FALSE(table.FindForCallingNumber("0891234"));
}

TEST(SignalTableTest, CommandListIsTheFieldsAfterTheSecond) {
  struct Case {
    std::string entry;
    Commands commands;
  };
  // A trailing '<' closes the last field without adding an empty one, a last field without it
  // still counts, and an empty field between two commands is kept.
  const Case cases[] = {
      {"P<S<", {}},
      {"P<S", {}},
      {"P", {}},
      {"P<S<PlaySound<a.wav<ShowMsg<Hallo<", {"PlaySound", "a.wav", "ShowMsg", "Hallo"}},
      {"P<S<GoOnline<", {"GoOnline"}},
      {"P<S<GoOnline<<DebugOn<", {"GoOnline", "", "DebugOn"}},
      {"P<S<A<B", {"A", "B"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SignalTable::CommandsOf(c.entry), c.commands) << c.entry;
  }
}

TEST(SignalTableTest, AddOrReplaceKeysByTheWholeFirstField) {
  SignalTable table;
  // "12" replaces only the entry whose first field is exactly "12", not "123". The replaced entry
  // loses its commands, and an unknown key appends a new entry.
  table.entries = {"123<old<GoOnline<1<", "12<keep<"};
  table.AddOrReplaceEntry("12", "new");
  table.AddOrReplaceEntry("45", "0731");
  EXPECT_EQ(table.entries, (Commands{"123<old<GoOnline<1<", "12<new<", "45<0731<"}));
}

TEST(SignalTableTest, AddCommandAppendsToTheKeyedEntryOnly) {
  SignalTable table;
  table.entries = {"123<s<", "12<s<"};
  table.AddCommand("12", "PlaySound", "a.wav");
  // An unknown key leaves the table unchanged instead of adding an entry.
  table.AddCommand("77", "GoOnline", "1");
  EXPECT_EQ(table.entries, (Commands{"123<s<", "12<s<PlaySound<a.wav<"}));
  EXPECT_EQ(table.FindForCallingNumber("x12")->commands, (Commands{"PlaySound", "a.wav"}));
}

TEST(SignalTableTest, SendersAreTheSecondFieldOfEachEntry) {
  // Entries with no pattern, no closing '<' after the sender, an empty sender, or no text at all
  // yield no sender.
  const std::vector<std::string> table = {
      "0731608245<0731608245<PlaySound<ding.wav<",
      "<0800<GoOnline<1<",  // no pattern: no sender of its own
      "0301<608<",
      "0302<",             // no end to the sender field
      "0303<<ShowMsg<x<",  // an empty sender would be found in every calling number
      "",
  };
  EXPECT_EQ(SignalTable::SendersOf(table), (std::vector<std::string>{"0731608245", "608"}));
}

}  // namespace
