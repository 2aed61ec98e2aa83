#pragma once

// Text helpers shared by every part of the program. No Win32 here.

#include <string>
#include <string_view>

// Blanks, tabs and line ends.
inline constexpr std::string_view kBlanks = " \t\r\n";
// The blanks and the vertical tab and form feed as well.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string_view TrimLeft(std::string_view text, std::string_view blanks = kBlanks);
std::string_view TrimRight(std::string_view text, std::string_view blanks = kBlanks);
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks);

char LowerAscii(char c);
// Only A to Z lower-cased; protocol words and header names.
std::string LowerAsciiText(std::string_view text);
// Windows-1252 text lower-cased the way the system's own lower-casing does (ASCII and the
// accented capitals), so that file names compare the same whatever their case.
std::string LowerCaseText(std::string_view text);

// Compared without regard to the case of A to Z.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
