#pragma once

#include <string>
#include <string_view>

// The data of the autostart value. Windows runs an unquoted path with a blank as the first of
// its words that names a file ("C:\Program.exe" for "C:\Program Files\..."), so such a path is
// written in quotes. No Win32 here.

// The executable path, in quotes when it contains a blank.
std::string AutostartCommand(std::string_view executablePath);

// True when a stored autostart value names the given executable: quoted or not, surrounding
// blanks aside, without regard to case (as the file system compares names).
bool AutostartNamesProgram(std::string_view value, std::string_view executablePath);
