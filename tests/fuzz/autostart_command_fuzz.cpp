// The autostart value as the registry may hold it, written by this program, an older version or
// by hand. Beyond "no crash": the value the program writes for a path always names that path,
// and a value that names a path names it again once written anew.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/autostart_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the stored value, the rest the path of the running program.
  const size_t end = input.find('\n');
  const std::string_view value = input.substr(0, end);
  const std::string_view path = end == std::string_view::npos ? "" : input.substr(end + 1);

  const bool names = AutostartNamesProgram(value, path);
  if (path.find('"') == std::string_view::npos && !path.empty() && path.front() != ' ' &&
      path.back() != ' ' && path.find_first_of("\t\r\n") == std::string_view::npos) {
    if (!AutostartNamesProgram(AutostartCommand(path), path)) std::abort();
    if (names != AutostartNamesProgram(value, AutostartCommand(path))) std::abort();
  }
  return 0;
}
