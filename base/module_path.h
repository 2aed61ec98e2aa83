#pragma once

#include <string>

// Full path of the running executable as GetModuleFileNameA reports it; empty when that fails
// or the path does not fit.
std::string ExecutablePath();
// Folder of the running executable, up to and including its last backslash; empty when the
// path has none.
std::string ProgramFolder();
