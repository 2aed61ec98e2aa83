#include "config/autostart_command.h"

#include "base/text.h"

namespace {

constexpr char kQuote = '"';

// The path inside one pair of quotes around the whole value; anything else as it stands.
std::string_view Unquoted(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && value.front() == kQuote && value.back() == kQuote) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::string AutostartCommand(std::string_view executablePath) {
  std::string command(executablePath);
  if (command.find(' ') == std::string::npos) return command;
  return kQuote + command + kQuote;
}

bool AutostartNamesProgram(std::string_view value, std::string_view executablePath) {
  const std::string_view program = Unquoted(executablePath);
  return !program.empty() && LowerCaseText(Unquoted(value)) == LowerCaseText(program);
}
