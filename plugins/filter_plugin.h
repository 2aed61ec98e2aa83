#pragma once

// The contract between a filter plug-in and its hosts (the main program and wharf.dll).
//
// A plug-in is a 32-bit DLL in the folder "plugins" beside the main program's executable. It
// exports exactly two plain C functions, undecorated, under the names below (list them in a .def
// file so the linker never adds a "@16" suffix).
//
// Calling convention: __cdecl, the C default, so a plug-in written in plain C with default compiler
// settings matches it. Hosts call through the pointer types below; a plug-in must not use
// __stdcall or the stack is corrupted on return.
//
// Ownership: every text a plug-in returns stays valid (and unchanged) while it is loaded. The host
// owns the description buffer.
//
// Threads: both hosts live in one process, so FilterFile may run on two threads at once (the
// index builder's worker and the web server); a plug-in keeps no mutable global state.

#include <cstddef>

#if !defined(_WIN32) && !defined(__cdecl)
#define __cdecl  // native builds of the byte-reading cores have no calling-convention keywords
#endif

extern "C" {

// Stores four pointers and returns non-zero on success:
//   extensions  "mp3;" style list, ";"-separated, without dots; required, 1 to 1024 characters;
//               items are trimmed and lower-cased by the host, an empty item ends the list
//   description name and version; at most 1024 characters; may be left null (means "")
//   author      the plug-in's maker; may be left null (means "")
//   certified   must always be set; the value 1 means certified, anything else not certified
typedef int(__cdecl* GetInfoProc)(const char** extensions, const char** description,
                                  const char** author, const int** certified);

// Describes one file. `path` is the full path, `extension` its extension in lower case without
// the dot. `text` is a zeroed buffer of kFilterBufferSize bytes: the description (seven fields
// separated by tabs) goes zero-terminated into its first kMaxDescriptionBytes bytes; the rest is
// scratch space. `typeLabel` is preset to null and receives a static label such as "MP3". Hosts
// ignore the result.
typedef int(__cdecl* FilterFileProc)(const char* path, const char* extension, char* text,
                                     const char** typeLabel);

// Prototypes for plug-in implementations; hosts bind the exports by name instead.
int __cdecl GetInfo(const char** extensions, const char** description, const char** author,
                    const int** certified);
int __cdecl FilterFile(const char* path, const char* extension, char* text, const char** typeLabel);
}

inline constexpr char kGetInfoExport[] = "GetInfo";
inline constexpr char kFilterFileExport[] = "FilterFile";

inline constexpr std::size_t kFilterBufferSize = 2048;
// The description text including its terminator, so at most 1023 characters of text.
inline constexpr std::size_t kMaxDescriptionBytes = 1024;
inline constexpr std::size_t kMaxExtensionListLength = 1024;
inline constexpr std::size_t kMaxPluginDescriptionLength = 1024;
// Fields of the description text.
inline constexpr char kDescriptionFieldSeparator = '\t';
inline constexpr int kDescriptionFieldCount = 7;
inline constexpr int kCertifiedValue = 1;
