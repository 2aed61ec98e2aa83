#pragma once

#include <functional>
#include <string>
#include <string_view>

// Full path of the running executable as GetModuleFileNameA reports it; empty when that fails
// or the path does not fit.
std::string ExecutablePath();
// Folder of the running executable, up to and including its last backslash; empty when the
// path has none.
std::string ProgramFolder();
std::string DataFolder();    // program folder + "data\"
std::string ServerFolder();  // program folder + "server\"
std::string PluginFolder();  // program folder + "plugins"

// The folder part of a path, up to and including the last backslash.
std::string FolderOfPath(std::string_view path);
// Trims blanks at both ends and makes sure the text ends in a backslash; empty becomes "\".
std::string FolderWithBackslash(std::string_view folder);

// True when there is a problem: the data folder was missing (it is created), or
// validateContentItems, run only when the folder exists, returns false because it removed an
// item.
bool CheckDataFolder(const std::function<bool()>& validateContentItems);
bool CheckDataFolder(const std::string& programFolder,
                     const std::function<bool()>& validateContentItems);
