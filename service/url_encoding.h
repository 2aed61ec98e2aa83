#pragma once

#include <string>
#include <string_view>

// For an application/x-www-form-urlencoded body: a blank becomes "+".
std::string FormEncode(std::string_view text);

// For use inside a URL path: "/" stays, a blank becomes "%20".
std::string PathEncode(std::string_view text);
