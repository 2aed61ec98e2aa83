#include "config/password_scrambler.h"

#include <gtest/gtest.h>

namespace {

bool IsUpperHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST(PasswordScramblerTest, ShortPasswordGives64HexDigitsAndReadsBack) {
  const std::string scrambled = ScramblePassword("abcde", "");
  EXPECT_EQ(scrambled.size(), 64u);
  EXPECT_TRUE(IsUpperHex(scrambled)) << scrambled;
  EXPECT_EQ(UnscramblePassword(scrambled, ""), "abcde");
}

// Values computed independently from the key schedule, so a stored password of an earlier
// installation keeps reading back.
TEST(PasswordScramblerTest, MatchesKnownScrambledValues) {
  struct Case {
    std::string password, user, scrambled;
  };
  const Case cases[] = {
      {"abcde", "", "704C528D4314216F8053545C1F686D561559915B68577B5A3923276A55618429"},
      {"", "", "516E71315E14216F8053545C1F686D561559915B68577B5A3923276A55618429"},
      {"geheim", "hans", "6C4D7940917C206E7B502754216671246A3234571A60805E3670276E562F3729"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScramblePassword(c.password, c.user), c.scrambled) << c.password;
    EXPECT_EQ(UnscramblePassword(c.scrambled, c.user), c.password) << c.password;
  }
}

TEST(PasswordScramblerTest, PasswordLongerThanTheKeyGrowsTheText) {
  const std::string password(45, 'x');
  const std::string scrambled = ScramblePassword(password, "user");
  EXPECT_EQ(scrambled.size(), 90u);
  EXPECT_EQ(UnscramblePassword(scrambled, "user"), password);
}

TEST(PasswordScramblerTest, AnotherUserNameReadsOtherText) {
  const std::string scrambled = ScramblePassword("geheim", "hans");
  EXPECT_NE(UnscramblePassword(scrambled, "grete"), "geheim");
}

TEST(PasswordScramblerTest, LowerCaseHexDigitsReadAsZero) {
  const std::string scrambled = ScramblePassword("abcde", "");
  std::string lower = scrambled;
  std::string zeroed = scrambled;
  for (size_t i = 0; i < lower.size(); ++i) {
    if (lower[i] >= 'A' && lower[i] <= 'F') {
      lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
      zeroed[i] = '0';
    }
  }
  ASSERT_NE(zeroed, scrambled);
  EXPECT_EQ(UnscramblePassword(lower, ""), UnscramblePassword(zeroed, ""));
}

TEST(PasswordScramblerTest, DamagedTextReadsWithoutFailure) {
  const std::string damaged[] = {"", "Z", "12345", std::string(7, 'G'), std::string(300, 'F')};
  for (const auto& text : damaged) {
    EXPECT_NO_THROW(UnscramblePassword(text, "")) << text;
  }
  // Short text is padded with "00" pairs up to the key length.
  EXPECT_EQ(UnscramblePassword("70", ""),
            UnscramblePassword(std::string("70") + std::string(62, '0'), ""));
}

}  // namespace
