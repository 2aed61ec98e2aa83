#pragma once

#include <optional>
#include <string>
#include <string_view>

// Decisions of target resolution that need no file system.

// The path inside the private area ("/" when the prefix is all), or nothing when the path lies
// outside it. The prefix matches without regard to case and only at a "/" boundary.
std::optional<std::string> PrivateRemainder(std::string_view urlPath, std::string_view prefix);

// The prefix or path with a "/" put in front when it has none.
std::string WithLeadingSlash(std::string_view path);

// True when a resolved full path stays inside its root (both as the platform resolved them).
bool IsConfined(std::string_view root, std::string_view fullPath);

// True when a path lies in `folder` or is it, compared without regard to case as the file
// system does; used to keep the private folder closed when it lies inside the public one.
bool IsInsideNoCase(std::string_view folder, std::string_view path);

// True when any slash- or backslash-separated component names a DOS device (CON, NUL, COM1,
// LPT1.txt ...): the system opens the device, not a file, whatever folder the name stands in.
bool NamesDevice(std::string_view path);

// A root as given by the user, before full-path resolution: a trailing backslash goes unless it
// belongs to a drive root such as C:\.
std::string TrimRootBackslash(std::string_view root);

// Script kind of a file aimed at by a query or POST: bat/exe 2, dll 4, anything else 0 (400).
int ScriptKindOfFile(std::string_view localPath);

// Basic credentials: exactly one space after "Basic", token compared exactly.
bool IsAuthorized(const std::string* authorization, std::string_view expected);

// Where a folder URL without its trailing "/" is sent.
std::string RedirectAddress(std::string_view hostName, int port, std::string_view privatePrefix,
                            std::string_view root, std::string_view folder);

// The content-type registry key of a local path: the text from its last "." on.
std::string ExtensionWithDot(std::string_view localPath);

extern const char* const kDefaultDocuments[4];
