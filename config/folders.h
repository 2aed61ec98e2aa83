#pragma once

#include <functional>
#include <string>
#include <string_view>

// Folders beside the running executable (ProgramFolder in base/module_path.h).
std::string DataFolder();    // program folder + "data\"
std::string ServerFolder();  // program folder + "server\"
std::string PluginFolder();  // program folder + "plugins"

// Trims blanks at both ends and makes sure the text ends in a backslash; empty becomes "\".
std::string FolderWithBackslash(std::string_view folder);

// True when there is a problem: the data folder was missing (it is created), or
// validateContentItems, run only when the folder exists, returns false because it removed an
// item.
bool CheckDataFolder(const std::function<bool()>& validateContentItems);
bool CheckDataFolder(const std::string& programFolder,
                     const std::function<bool()>& validateContentItems);
