#include "plugins/plugin_rules.h"

#include <cstring>

#include "plugins/filter_plugin.h"

namespace {

// Windows-1252 capitals outside ASCII and their small letters.
char LowerCaseChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  switch (u) {
    case 0x8A:  // S caron
    case 0x8C:  // OE
    case 0x8E:  // Z caron
      return static_cast<char>(u + 16);
    case 0x9F:  // Y diaeresis
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Length of a plug-in's text, counting at most `limit + 1` bytes so an overlong or unterminated
// text is noticed without walking through the plug-in's memory.
std::size_t BoundedLength(const char* text, std::size_t limit) {
  return text == nullptr ? 0 : strnlen(text, limit + 1);
}

// Labels have no limit of their own; the description limit keeps them from running away.
constexpr std::size_t kMaxTypeLabelLength = kMaxDescriptionBytes - 1;
// Authors have no limit either; the same bound applies when reading them.
constexpr std::size_t kMaxAuthorLength = kMaxPluginDescriptionLength;

}  // namespace

std::string LowerCaseText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerCaseChar(c);
  return lower;
}

std::vector<std::string> ParseExtensionList(std::string_view list) {
  std::vector<std::string> extensions;
  while (true) {
    const std::size_t end = list.find(';');
    const std::string_view item = Trimmed(list.substr(0, end));
    if (item.empty()) break;
    extensions.push_back(LowerCaseText(item));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return extensions;
}

std::string ExtensionOfPath(std::string_view path) {
  const std::size_t nameStart = path.find_last_of("\\/:");
  const std::string_view name =
      nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return LowerCaseText(name.substr(dot + 1));
}

PluginInfoCheck CheckPluginInfo(int result, const char* extensions, const char* description,
                                const char* author, const int* certified) {
  PluginInfoCheck check;
  if (result == 0 || extensions == nullptr) return check;
  check.answered = true;
  check.certified = certified != nullptr && *certified == kCertifiedValue;

  const std::size_t listLength = BoundedLength(extensions, kMaxExtensionListLength);
  const std::size_t descriptionLength = BoundedLength(description, kMaxPluginDescriptionLength);
  if (listLength < 1 || listLength > kMaxExtensionListLength) return check;
  if (descriptionLength > kMaxPluginDescriptionLength) return check;
  if (certified == nullptr) return check;

  check.extensionList.assign(extensions, listLength);
  if (description != nullptr) check.description.assign(description, descriptionLength);
  if (author != nullptr) check.author.assign(author, strnlen(author, kMaxAuthorLength));
  check.extensions = ParseExtensionList(check.extensionList);
  check.accepted = true;
  return check;
}

std::string TextOfFilterBuffer(const char* buffer, std::size_t size) {
  if (buffer == nullptr) return {};
  const std::size_t limit = size < kMaxDescriptionBytes - 1 ? size : kMaxDescriptionBytes - 1;
  return std::string(buffer, strnlen(buffer, limit));
}

std::string TypeLabelText(const char* label) {
  if (label == nullptr) return {};
  return std::string(label, strnlen(label, kMaxTypeLabelLength));
}
