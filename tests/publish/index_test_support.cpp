/*
 * Helpers that read back what an index build left on disk. They give a file's raw bytes, its
 * digest, the local time stamp the index writes, lines sorted for order-free comparison, and a
 * published file split into its header line and its decompressed body.
 */
#include "tests/publish/index_test_support.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>

#include "base/md5_digest.h"
#include "publish/bzipper_decoder.h"

std::string ReadBytes(const std::string& path) {
  // An unopenable path reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Md5OfFile(const std::string& path) {
  std::string digest;
  DigestOfFile(path, digest);
  return digest;
}

std::string LocalStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  FILETIME local{};
  SYSTEMTIME t{};
  // Converted to local time first, because the index lines carry local times.
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &t);
  char text[32];
  // Fourteen digits; for example, 24 Dec 2002 18:30:00 gives 20021224183000.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  return text;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Each piece gets its "\n" back, so a CR before it stays and the line still matches an expected
  // "\r\n" ending. A last piece without a line feed gains one.
  for (std::string line; std::getline(in, line, '\n');) lines.push_back(line + '\n');
  std::sort(lines.begin(), lines.end());
  return lines;
}

PublishedIndex ReadPublished(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  PublishedIndex published;
  // The header runs up to and including the first line feed. A file without one gives an empty
  // header and decoded stays false.
  const std::size_t lineEnd = bytes.find('\n');
  if (lineEnd == std::string::npos) return published;
  published.header = bytes.substr(0, lineEnd + 1);
  const std::string stream = bytes.substr(lineEnd + 1);
  std::vector<std::uint8_t> output;
  // Everything after the header is the compressed stream; decoded tells whether it decompressed.
  published.decoded =
      DecompressBytes(
          std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()), output)
          .ok;
  published.index.assign(output.begin(), output.end());
  return published;
}

// Fifteen characters: 14 digits and the closing line feed.
bool IsIndexHeader(const std::string& header) {
  return header.size() == 15 && header.back() == '\n' &&
         std::all_of(header.begin(), header.end() - 1,
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}
