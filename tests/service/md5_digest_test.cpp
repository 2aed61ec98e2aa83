/*
 * Checks the MD5 helpers against fixed hex digests. DigestOfString is tested on text, an Md5Digest
 * object is tested for reuse, and DigestOfFile is tested on a temporary file that the fixture
 * writes and removes. The file cases also show that the hex text is written only on success, and
 * that an empty or a missing file counts as failure.
 */
#include "base/md5_digest.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct DigestCase {
  std::string text;
  std::string hex;
};

// RFC 1321 appendix A.5, plus inputs that straddle the 56- and 64-byte padding boundaries.
const DigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
    {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
    {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
};

TEST(Md5DigestTest, MatchesKnownDigests) {
  for (const auto& c : kDigestCases) {
    EXPECT_EQ(DigestOfString(c.text), c.hex) << "input of " << c.text.size() << " bytes";
  }
}

// A second Digest call on the same object must give the same digest, so no state from the first
// input may affect the next call.
TEST(Md5DigestTest, OneObjectGivesTheSameDigestTwice) {
  Md5Digest digest;
  const std::string first = digest.Digest(std::string_view("abc"));
  EXPECT_EQ(digest.Digest(std::string_view("abc")), first);
}

class DigestOfFileTest : public ::testing::Test {
 protected:
  // TearDown removes the file even when an ASSERT ended the test early.
  void TearDown() override { std::remove(path.c_str()); }
  // Binary mode writes the bytes as given, with no newline translation that would change the
  // digest.
  void Write(const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
  std::string path = "digest_of_file_test.tmp";
};

TEST_F(DigestOfFileTest, DigestsTheWholeFile) {
  Write("message digest");
  std::string hex;
  ASSERT_TRUE(DigestOfFile(path, hex));
  EXPECT_EQ(hex, "f96b697d7cb7938d525a2f31aaf161d0");
}

// Larger than one read block and not a multiple of it: every block and the tail count.
TEST_F(DigestOfFileTest, FileLargerThanOneReadBlockDigestsLikeItsBytes) {
  std::string content;
  // i * 7 % 251 yields varied byte values across 200003 bytes, and the expected digest comes from
  // DigestOfString on the same bytes. Any lost, repeated or reordered block would therefore show.
  for (int i = 0; i < 200003; ++i) content += static_cast<char>(i * 7 % 251);
  Write(content);
  std::string hex;
  ASSERT_TRUE(DigestOfFile(path, hex));
  EXPECT_EQ(hex, DigestOfString(content));
}

// The empty file fails here even though the empty string has a defined digest (first row of the
// table).
TEST_F(DigestOfFileTest, FailsForAnEmptyFileAndLeavesTheTextAlone) {
  Write("");
  std::string hex = "unchanged";
  EXPECT_FALSE(DigestOfFile(path, hex));
  EXPECT_EQ(hex, "unchanged");
}

TEST_F(DigestOfFileTest, FailsForAMissingFile) {
  std::string hex = "unchanged";
  EXPECT_FALSE(DigestOfFile("no such file.bin", hex));
  EXPECT_EQ(hex, "unchanged");
}

}  // namespace
