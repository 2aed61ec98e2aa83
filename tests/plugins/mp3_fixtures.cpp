/*
 * Builds small MP3 files byte by byte and pairs each with the description the filter must give it.
 * Concat and Zeros join and pad byte runs, Id3v2Header and Id3v1 make the tag blocks that open and
 * close a file, and FileWithFrame puts a four-byte frame header ahead of 400 zero bytes.
 * Mp3FileCases combines these into named cases holding the file, the expected text and the
 * expected completion flag. The same list serves the byte-level description test and the test that
 * goes through the plug-in export.
 */
#include "tests/plugins/mp3_fixtures.h"

#include <algorithm>

// Appends the parts in the order given; an empty list gives an empty vector.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Zeros(std::size_t count) {
  return Bytes(count, 0);
}

// The size bytes are stored as passed, with no masking, so a caller can pass 0xFF to check that
// the reader keeps only seven bits of each.
Bytes Id3v2Header(uint8_t flags, uint8_t s0, uint8_t s1, uint8_t s2, uint8_t s3) {
  return {'I', 'D', '3', 3, 0, flags, s0, s1, s2, s3};
}

namespace {

// Copies at most `length` bytes of the text. Longer text is cut, and shorter text leaves the
// block's zero bytes as padding, so a 30-character title fills its field with no terminator. The
// field must lie inside the block.
void Put(Bytes& block, std::size_t offset, std::size_t length, const std::string& text) {
  std::copy_n(text.begin(), std::min(length, text.size()), block.begin() + offset);
}

}  // namespace

// Field offsets are title 3, artist 33, album 63, year 93 and comment 97, with the genre at 127. A
// comment of "Kommentar", 19 zeros and 0x05 is 29 bytes, so the 0x05 lands at 97 + 28 = 125, the
// ID3v1.1 track byte.
Bytes Id3v1(const Id3v1Tag& tag) {
  Bytes block(128, 0);
  Put(block, 0, 3, "TAG");
  Put(block, 3, 30, tag.title);
  Put(block, 33, 30, tag.artist);
  Put(block, 63, 30, tag.album);
  Put(block, 93, 4, tag.year);
  Put(block, 97, 30, tag.comment);
  block[127] = tag.genre;
  return block;
}

// The result is 404 bytes, more than the 128 an ID3v1 tag takes, so a tag appended later never
// covers the frame.
Bytes FileWithFrame(const Bytes& frame) {
  return Concat({frame, Zeros(400)});
}

std::vector<Mp3FileCase> Mp3FileCases() {
  const Bytes mpeg1 = {0xFF, 0xFB, 0x90, 0x64};
  const Bytes mpeg2 = {0xFF, 0xF3, 0x50, 0xC4};
  // A sync pattern planted inside the ID3v2 tag; the 4096-byte case expects the search to skip it.
  const Bytes decoy = {0xFF, 0xFB, 0x10, 0x00};
  // Sizes worked from the cases: the footer case is 100 + 10 + 10 = 120. The large tag is 0x7F <<
  // 7 | 0x7F = 16383 + 10 = 16393, beyond a 208-byte file. The short-read tag is 128 + 72 + 10 =
  // 210 in a 212-byte file. Headers at 251 and 252 mark where the searched range ends. Line breaks
  // and tabs in ID3v1 fields become spaces, and genre 255 prints as -1. Files shorter than an
  // ID3v1 tag report incomplete.
  return {
      {"MPEG-1 layer III, joint stereo", FileWithFrame(mpeg1), kNoTags + "M1P3,44100,128,JS,0",
       true},
      {"MPEG-2 layer III, mono", FileWithFrame(mpeg2), kNoTags + "M2P3,22050,40,Mo,0", true},
      // Synchsafe 0 0 32 0 is 4096; the search starts after the tag, past the decoy inside it.
      {"ID3v2 tag of 4096",
       Concat({Id3v2Header(0, 0, 0, 32, 0), Zeros(20), decoy, Zeros(4072), mpeg1, Zeros(300)}),
       kNoTags + "M1P3,44100,128,JS,4106", true},
      {"ID3v2 footer adds ten",
       Concat({Id3v2Header(0x10, 0, 0, 0, 100), Zeros(110), mpeg2, Zeros(300)}),
       kNoTags + "M2P3,22050,40,Mo,120", true},
      // Nothing to read after the tag: the first bytes are searched instead.
      {"ID3v2 tag larger than the file",
       Concat({Id3v2Header(0, 0, 0, 0x7F, 0x7F), mpeg1, Zeros(200)}),
       kNoTags + "M1P3,44100,128,JS,16393", true},
      // Only two bytes follow the tag; the frame inside the tag must not be taken for one after it.
      {"short read after the ID3v2 tag",
       Concat({Id3v2Header(0, 0, 0, 1, 0x48), mpeg1, Zeros(196), Bytes{1, 2}}),
       kNoTags + "M0P0,0,0,No,210", true},
      {"sync at 251 is found", Concat({Zeros(251), mpeg1, Zeros(200)}),
       kNoTags + "M1P3,44100,128,JS,0", true},
      {"sync at 252 is not", Concat({Zeros(252), mpeg1, Zeros(200)}), kNoTags + "M0P0,0,0,No,0",
       true},
      {"sync cut off by the end of the file", Concat({Zeros(200), Bytes{0xFF, 0xFB}}),
       kNoTags + "M0P0,0,0,No,0", true},
      {"no sync, no tags", Zeros(300), kNoTags + "M0P0,0,0,No,0", true},
      {"ID3v1 fields",
       Concat({FileWithFrame(mpeg1), Id3v1({"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "K\xFCnstler",
                                            "Album\nZwei", "2000", "Tab\there\r", 255})}),
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\tK\xFCnstler\tAlbum Zwei\t2000\tTab here \t-1\t"
       "M1P3,44100,128,JS,0",
       true},
      // ID3v1.1 keeps a track number after a zero at the end of the comment.
      {"ID3v1 comment ends at its first zero",
       Concat({FileWithFrame(mpeg2),
               Id3v1({"", "", "", "", std::string("Kommentar") + std::string(19, '\0') + "\x05",
                      17})}),
       "\t\t\t\tKommentar\t17\tM2P3,22050,40,Mo,0", true},
      {"empty file", {}, kNoTags + "M0P0,0,0,No,0", false},
      {"shorter than an ID3v1 tag", Concat({mpeg1, Zeros(4)}), kNoTags + "M1P3,44100,128,JS,0",
       false},
  };
}
