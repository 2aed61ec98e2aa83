/*
 * Parses and edits the '<'-separated entries of SignalTable in place. A lookup by calling number
 * scans the entries in order and returns the first entry whose non-empty pattern occurs anywhere
 * in the number. Edits find their entry through BeginsWithKey, which needs the key to be followed
 * at once by a separator, so the pattern "12" never picks up an entry keyed "123".
 */
#include "config/signal_table.h"

namespace {

constexpr char kSeparator = '<';

bool BeginsWithKey(std::string_view entry, std::string_view key) {
  // Strictly greater keeps the separator index in range: for the key "12", "12<x" matches, while
  // "123<" and "12" do not.
  return entry.size() > key.size() && entry.substr(0, key.size()) == key &&
         entry[key.size()] == kSeparator;
}

}  // namespace

std::vector<std::string> SignalTable::CommandsOf(std::string_view entry) {
  std::vector<std::string> commands;
  size_t first = entry.find(kSeparator);
  if (first == std::string_view::npos) return commands;
  size_t second = entry.find(kSeparator, first + 1);
  if (second == std::string_view::npos) return commands;
  // For "p<s<go<now<" the rest is "go<now<", which gives "go" and "now". The loop ends when the
  // text after the final '<' is empty.
  std::string_view rest = entry.substr(second + 1);
  while (!rest.empty()) {
    size_t end = rest.find(kSeparator);
    // When end is npos the whole remainder becomes the last field, so a missing final '<' still
    // keeps that field.
    commands.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return commands;
}

std::vector<std::string> SignalTable::SendersOf(const std::vector<std::string>& entries) {
  std::vector<std::string> senders;
  for (const auto& entry : entries) {
    const size_t first = entry.find(kSeparator);
    // Adding an empty text for an entry without pattern would turn every caller into a sender.
    if (first == std::string::npos || first == 0) continue;
    const size_t second = entry.find(kSeparator, first + 1);
    // An empty sender would occur in every calling number.
    if (second == std::string::npos || second == first + 1) continue;
    senders.push_back(entry.substr(first + 1, second - first - 1));
  }
  return senders;
}

std::optional<SignalTable::Match> SignalTable::FindForCallingNumber(
    std::string_view callingNumber) const {
  std::string haystack(callingNumber);
  haystack += kSeparator;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string_view entry = entries[i];
    // An entry without any '<' uses its whole text as the pattern.
    std::string_view pattern = entry.substr(0, entry.find(kSeparator));
    // An empty pattern would match every caller on the line, telephone calls included.
    if (pattern.empty()) continue;
    if (haystack.find(pattern) != std::string::npos) return Match{i, CommandsOf(entry)};
  }
  return std::nullopt;
}

std::string* SignalTable::FindByPattern(std::string_view pattern) {
  for (auto& entry : entries) {
    if (BeginsWithKey(entry, pattern)) return &entry;
  }
  return nullptr;
}

void SignalTable::AddOrReplaceEntry(std::string_view pattern, std::string_view senderNumber) {
  std::string text(pattern);
  text += kSeparator;
  text += senderNumber;
  text += kSeparator;
  // Only the first entry with this key is replaced; any later entry with the same key stays as it
  // is.
  if (std::string* existing = FindByPattern(pattern)) {
    *existing = std::move(text);
  } else {
    entries.push_back(std::move(text));
  }
}

void SignalTable::AddCommand(std::string_view pattern, std::string_view word,
                             std::string_view argument) {
  std::string* entry = FindByPattern(pattern);
  if (!entry) return;
  *entry += word;
  *entry += kSeparator;
  *entry += argument;
  *entry += kSeparator;
}
