#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Script kinds of a request: a query or a POST marks it, the target's extension refines it.
inline constexpr int kScriptNone = 0;
inline constexpr int kScriptQueryOrPost = 1;
inline constexpr int kScriptProgram = 2;
inline constexpr int kScriptLibrary = 4;

// One parsed HTTP request and what the responder learnt about its target.
struct CRequest {
  std::string method;
  std::string urlPath;  // percent-decoded, without the query
  std::string version;
  std::string query;  // raw text after the first "?"
  bool hasQuery = false;
  int scriptKind = kScriptNone;
  // Names lower-cased; a repeated name keeps the last. Looked up without building a key string.
  std::map<std::string, std::string, std::less<>> headers;
  std::string body;
  std::uint64_t expectedBodyLength = 0;
  std::string clientAddress;
  std::string localPath;
  std::uint32_t targetAttributes = 0;
  int statusCode = 0;

  // Looks a header up by its lower-case name; null when absent.
  const std::string* FindHeader(std::string_view lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? nullptr : &it->second;
  }
};
