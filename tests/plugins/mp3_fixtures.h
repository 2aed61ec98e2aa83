#pragma once

// Small MP3 files built from stated bytes.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts);
Bytes Zeros(std::size_t count);
// An ID3v2 header: "ID3", version 3.0, the flags byte, four synchsafe size bytes.
Bytes Id3v2Header(uint8_t flags, uint8_t s0, uint8_t s1, uint8_t s2, uint8_t s3);

struct Id3v1Tag {
  std::string title, artist, album, year, comment;
  uint8_t genre = 0;
};
// The 128-byte block that ends a file: "TAG" and the fields, zero-padded.
Bytes Id3v1(const Id3v1Tag& tag);

// A short file whose first frame header is `frame` (four bytes), long enough to hold a tag.
Bytes FileWithFrame(const Bytes& frame);

// A whole file and the description the MP3 filter must give it.
struct Mp3FileCase {
  const char* name;
  Bytes file;
  std::string text;
  bool complete;  // FilterFile's result: false when a read of the file failed
};

// The cases both the byte-reading core and the real plug-in must pass.
std::vector<Mp3FileCase> Mp3FileCases();

inline const std::string kNoTags = "\t\t\t\t\t\t";
