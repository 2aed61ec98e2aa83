// Index lines and plug-in records from arbitrary file names and plug-in texts, as a public folder
// and a foreign plug-in may supply them. Beyond "no crash": the URL path holds only the kept
// characters and escapes and decodes back to the name; a line is one line with its five fields;
// a record never breaks a line; a port text is taken only within 1 to 65535.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "publish/server_fields.h"
#include "publish/web_index.h"

namespace {

constexpr std::string_view kKept = "$-_.!/~(),";
constexpr char kHex[] = "0123456789ABCDEF";

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsKept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kKept.find(c) != std::string_view::npos;
}

int HexValue(char c) {
  const char* at = std::char_traits<char>::find(kHex, 16, c);
  return at == nullptr ? -1 : static_cast<int>(at - kHex);
}

std::string DecodeUrlPath(std::string_view path) {
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      Require(IsKept(path[i]));
      decoded += path[i];
      continue;
    }
    Require(i + 2 < path.size() && HexValue(path[i + 1]) >= 0 && HexValue(path[i + 2]) >= 0);
    decoded += static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
    i += 2;
  }
  return decoded;
}

std::size_t Count(std::string_view text, char c) {
  std::size_t n = 0;
  for (char x : text) n += x == c ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three texts separated by zero bytes: file name, type label, description.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\0');
  const std::string_view name = input.substr(0, first);
  const std::string_view rest = first == std::string_view::npos ? "" : input.substr(first + 1);
  const std::size_t second = rest.find('\0');
  const std::string label(rest.substr(0, second));
  const std::string text(second == std::string_view::npos ? "" : rest.substr(second + 1));

  const std::string urlPath = IndexUrlPath("/Musik/", name);
  Require(DecodeUrlPath(urlPath) == "/Musik/" + std::string(name));

  const std::int64_t fileSize = static_cast<std::int64_t>(size) << 24;
  const std::string line = IndexLine({urlPath, {2001, 2, 3, 4, 5, 6}, fileSize, {label, text}});
  Require(line.back() == '\n' && Count(line, '\n') == 1 && Count(line, '\r') == 0);
  Require(Count(line, '\t') == 4 + Count(text, '\t'));
  Require(line.starts_with(urlPath + "\t20010203040506\t"));

  const std::string record =
      PluginIndexRecord({std::string(name), "", label, text, std::string(name), size % 2 == 0});
  Require(Count(record, '\n') == 0 && Count(record, '\r') == 0 && Count(record, '\t') == 4);

  if (const auto port = ParsePort(input)) Require(*port >= 1 && *port <= 65535);
  return 0;
}
