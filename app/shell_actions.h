#pragma once

#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

#include <string_view>

// Configured actions as the system carries them out. Each trims its path first; an empty path
// does nothing, and failures are not reported.

// The shell's "open" verb, no owner window, shown normally.
void StartProgram(std::string_view path, std::string_view parameters);
// Plays the sound in a thread of its own, so sounds may overlap; no default sound when the file
// is missing.
void PlaySoundFile(std::string_view path);
// A sound of the data folder beside the program, by file name.
void PlayDataSound(std::string_view name);

// The system calls behind the actions; tests put recorders in their place.
struct ShellActionCalls {
  decltype(&ShellExecuteA) shellExecute;
  decltype(&PlaySoundA) playSound;
};
ShellActionCalls& ShellCalls();
