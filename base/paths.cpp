/*
 * Returns the text before and including the last backslash, or nothing.
 */
#include "base/paths.h"

std::string FolderOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}
