#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The service's table of signals. Each entry is a text of fields, each followed by "<": the
// sender pattern (the entry's key), the service's sender number, then pairs of command word
// and argument.
class SignalTable {
 public:
  struct Match {
    size_t index = 0;                   // position of the entry in the table
    std::vector<std::string> commands;  // the fields after the second, in order
  };

  // The first entry whose non-empty pattern occurs in callingNumber + "<".
  std::optional<Match> FindForCallingNumber(std::string_view callingNumber) const;
  // Replaces the first entry keyed by pattern with "pattern<senderNumber<", else appends it.
  void AddOrReplaceEntry(std::string_view pattern, std::string_view senderNumber);
  // Appends "word<argument<" to the first entry keyed by pattern; nothing when there is none.
  void AddCommand(std::string_view pattern, std::string_view word, std::string_view argument);

  // Splits the part of an entry after its second field at "<"; the empty text after a final
  // "<" is not a field.
  static std::vector<std::string> CommandsOf(std::string_view entry);
  // The second field of each entry: the sender numbers the line listens for. An entry without a
  // pattern, with an empty sender field or without an end to it has no sender of its own.
  static std::vector<std::string> SendersOf(const std::vector<std::string>& entries);
  std::vector<std::string> Senders() const { return SendersOf(entries); }

  std::vector<std::string> entries;

 private:
  std::string* FindByPattern(std::string_view pattern);
};
