#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kServerName = "Lumbrel WebSvr/1.0";

// "404 Not Found" and the like; the code alone for codes the server never sends.
std::string StatusText(int code);

// Status line, Server and Date headers; the caller adds its own headers and the empty line.
std::string CommonHead(int code, std::int64_t nowUnix);

// A complete error response: head (with the realm for 401) and the one-line HTML page.
std::string ErrorResponse(int code, std::int64_t nowUnix, std::string_view privatePrefix);

std::string HeaderLine(std::string_view name, std::string_view value);
