#pragma once

// Path text, without asking the file system. No Win32 here.

#include <string>
#include <string_view>

// The folder part of a path, up to and including the last backslash; empty when it has none.
std::string FolderOfPath(std::string_view path);
