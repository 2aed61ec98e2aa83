#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "wharf/limits.h"
#include "wharf/request.h"

enum class ParseState { kRequestLine = 0, kHeaders = 1, kBody = 2, kComplete = 4 };
enum class ParseFault { kNone, kHeadTooLarge, kTooManyHeaders, kBodyTooLarge };

struct RequestLimits {
  std::size_t maxHeadBytes = wharf_limits::kMaxRequestHead;
  std::size_t maxHeaderLines = wharf_limits::kMaxHeaderLines;
  std::size_t maxBodyBytes = wharf_limits::kMaxRequestBody;
};

// Assembles lines from received bytes in any split and fills a CRequest. A line feed ends a line,
// a carriage return is dropped, so a packet boundary between the two changes nothing.
class RequestParser {
 public:
  explicit RequestParser(CRequest& request, RequestLimits limits = {});

  // Takes the next received bytes. Bytes after completion or after a fault are ignored.
  void Feed(std::string_view data);

  ParseState State() const { return state; }
  ParseFault Fault() const { return fault; }
  bool Finished() const { return state == ParseState::kComplete || fault != ParseFault::kNone; }
  // True when bytes were fed that the request does not use (after its end, or past a fault):
  // they must be read off the socket before it closes, or the close becomes a reset.
  bool HasLeftover() const { return leftover; }

 private:
  void CompleteLine();
  void EnterBody(std::string_view rest);
  void AppendBody(std::string_view data);

  CRequest& request;
  RequestLimits limits;
  ParseState state = ParseState::kRequestLine;
  ParseFault fault = ParseFault::kNone;
  std::string line;
  std::size_t headBytes = 0;
  std::size_t headerLines = 0;
  bool leftover = false;
};

// False when the line has no space; such a line is ignored.
bool ParseRequestLine(std::string_view line, CRequest& request);
void ParseHeaderLine(std::string_view line, CRequest& request);

// "%%" gives "%", "%XY" the byte 0xXY; a "%" without two hex digits after it stays literal.
std::string PercentDecode(std::string_view raw);

// Leading decimal digits, saturating instead of wrapping; anything else gives 0.
std::uint64_t LeadingDecimal(std::string_view text);
