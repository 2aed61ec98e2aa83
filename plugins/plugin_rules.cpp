/*
 * Checks what a plug-in's GetInfo hands back, and turns extension lists and file paths into
 * lower-cased extensions for lookup. CheckPluginInfo measures each plug-in text with a bound
 * before copying it, then parses the accepted list with ParseExtensionList. TextOfFilterBuffer and
 * TypeLabelText copy plug-in output under the same kind of bound.
 */
#include "plugins/plugin_rules.h"

#include <cstring>

#include "base/text.h"
#include "plugins/filter_plugin.h"

namespace {

// Length of a plug-in's text, counting at most `limit + 1` bytes so an overlong or unterminated
// text is noticed without walking through the plug-in's memory.
std::size_t BoundedLength(const char* text, std::size_t limit) {
  // A result of limit + 1 marks a text over its limit; null counts as empty.
  return text == nullptr ? 0 : strnlen(text, limit + 1);
}

// Labels have no limit of their own; the description limit keeps them from running away.
constexpr std::size_t kMaxTypeLabelLength = kMaxDescriptionBytes - 1;
// Authors have no limit either; the same bound applies when reading them.
constexpr std::size_t kMaxAuthorLength = kMaxPluginDescriptionLength;

}  // namespace

std::vector<std::string> ParseExtensionList(std::string_view list) {
  std::vector<std::string> extensions;
  while (true) {
    const std::size_t end = list.find(';');
    const std::string_view item = Trim(list.substr(0, end), kWhiteSpace);
    // An empty item ends the list, so "a;;b" yields only "a", and a blank list yields nothing.
    if (item.empty()) break;
    extensions.push_back(LowerCaseText(item));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return extensions;
}

std::string ExtensionOfPath(std::string_view path) {
  // Backslash, slash and colon all end a folder or drive part, so "C:\a.b\c" has no extension.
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
  // Set before the limits are checked, so a rejected answer still reports its flag.
  check.certified = certified != nullptr && *certified == kCertifiedValue;

  const std::size_t listLength = BoundedLength(extensions, kMaxExtensionListLength);
  const std::size_t descriptionLength = BoundedLength(description, kMaxPluginDescriptionLength);
  // An empty list is refused; a length of limit + 1 means the list ran past its limit.
  if (listLength < 1 || listLength > kMaxExtensionListLength) return check;
  if (descriptionLength > kMaxPluginDescriptionLength) return check;
  // A null flag refuses the answer, though it still counts as answered.
  if (certified == nullptr) return check;

  check.extensionList.assign(extensions, listLength);
  if (description != nullptr) check.description.assign(description, descriptionLength);
  // An overlong author is cut rather than refused.
  if (author != nullptr) check.author.assign(author, strnlen(author, kMaxAuthorLength));
  check.extensions = ParseExtensionList(check.extensionList);
  check.accepted = true;
  return check;
}

std::string TextOfFilterBuffer(const char* buffer, std::size_t size) {
  if (buffer == nullptr) return {};
  // For example, a size of 5000 reads at most kMaxDescriptionBytes - 1 bytes, while a smaller size
  // stops at size.
  const std::size_t limit = size < kMaxDescriptionBytes - 1 ? size : kMaxDescriptionBytes - 1;
  return std::string(buffer, strnlen(buffer, limit));
}

std::string TypeLabelText(const char* label) {
  if (label == nullptr) return {};
  return std::string(label, strnlen(label, kMaxTypeLabelLength));
}
