/*
 * Turns received bytes into a CRequest incrementally. Feed builds lines until an empty line ends
 * the head; CompleteLine sends the first accepted line to ParseRequestLine and later ones to
 * ParseHeaderLine. EnterBody and AppendBody then collect exactly Content-Length bytes. The state
 * only moves forward, a fault stops parsing, and unused bytes set the leftover flag.
 */
#include "wharf/request_parser.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/text.h"

RequestParser::RequestParser(CRequest& request, RequestLimits limits)
    : request(request), limits(limits) {}

void RequestParser::Feed(std::string_view data) {
  std::size_t i = 0;
  if (Finished()) {
    // Once finished, any non-empty data only marks leftover and is not parsed.
    leftover = leftover || !data.empty();
    return;
  }
  if (state == ParseState::kBody) {
    AppendBody(data);
    return;
  }
  while (i < data.size() && !Finished() && state != ParseState::kBody) {
    const char c = data[i++];
    // Every head byte counts, CR and LF included, so the limit also stops a head that never ends a
    // line.
    if (++headBytes > limits.maxHeadBytes) {
      fault = ParseFault::kHeadTooLarge;
      leftover = true;
      return;
    }
    if (c == '\n') {
      // CR is never stored, so both "\r\n\r\n" and "\n\n" end the head here; the rest of this
      // chunk is the body's first bytes.
      if (line.empty()) {
        EnterBody(data.substr(i));
        return;
      }
      CompleteLine();
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  if (i < data.size() || fault != ParseFault::kNone) leftover = true;
}

void RequestParser::CompleteLine() {
  if (state == ParseState::kRequestLine) {
    // A line without a space leaves the state unchanged, so the next line is tried as a request
    // line and nothing counts as a header yet.
    if (ParseRequestLine(line, request)) state = ParseState::kHeaders;
    return;
  }
  if (++headerLines > limits.maxHeaderLines) {
    fault = ParseFault::kTooManyHeaders;
    return;
  }
  ParseHeaderLine(line, request);
}

void RequestParser::EnterBody(std::string_view rest) {
  state = ParseState::kBody;
  line.clear();
  const std::string* length = request.FindHeader("content-length");
  // With no or an empty Content-Length the request is complete, and any bytes behind the head are
  // leftover.
  if (length == nullptr || length->empty()) {
    state = ParseState::kComplete;
    leftover = !rest.empty();
    return;
  }
  // A non-numeric length gives 0, so AppendBody completes at once.
  request.expectedBodyLength = LeadingDecimal(*length);
  if (request.expectedBodyLength > limits.maxBodyBytes) {
    fault = ParseFault::kBodyTooLarge;
    leftover = true;
    return;
  }
  AppendBody(rest);
}

void RequestParser::AppendBody(std::string_view data) {
  // The byte count still wanted is never negative: expecting 10, holding 4 and receiving 8 appends
  // 6, sets leftover and completes.
  const std::size_t missing =
      static_cast<std::size_t>(request.expectedBodyLength) -
      std::min<std::size_t>(request.body.size(), request.expectedBodyLength);
  request.body.append(data.substr(0, std::min(missing, data.size())));
  if (data.size() > missing) leftover = true;
  if (request.body.size() >= request.expectedBodyLength) state = ParseState::kComplete;
}

bool ParseRequestLine(std::string_view line, CRequest& request) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  request.method = std::string(line.substr(0, space));
  std::string_view rest = TrimLeft(line.substr(space + 1));
  std::string_view rawPath;
  const std::size_t next = rest.find(' ');
  if (next != std::string_view::npos) {
    rawPath = rest.substr(0, next);
    request.version = std::string(TrimLeft(rest.substr(next + 1)));
  } else {
    rawPath = TrimRight(rest);
  }
  // The query is split off before decoding, so an encoded "%3F" stays in the path. "GET /a%20b?x=1
  // HTTP/1.0" gives path "/a b", query "x=1".
  const std::size_t question = rawPath.find('?');
  if (question != std::string_view::npos) {
    request.query = std::string(rawPath.substr(question + 1));
    rawPath = rawPath.substr(0, question);
    request.hasQuery = true;
    request.scriptKind = kScriptQueryOrPost;
  }
  request.urlPath = PercentDecode(rawPath);
  return true;
}

void ParseHeaderLine(std::string_view line, CRequest& request) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  // Only leading whitespace of the value is trimmed, and a repeated name replaces the earlier
  // value.
  request.headers[LowerAsciiText(line.substr(0, colon))] =
      std::string(TrimLeft(line.substr(colon + 1)));
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecode(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out.push_back(raw[i]);
      continue;
    }
    if (i + 1 < raw.size() && raw[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    // Both digits must exist: "%41" gives "A", while "%4" at the end or "%zz" keeps the "%" and
    // copies the following bytes as text.
    const int high = i + 2 < raw.size() ? HexValue(raw[i + 1]) : -1;
    const int low = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
    if (high < 0 || low < 0) {
      out.push_back('%');
      continue;
    }
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::uint64_t LeadingDecimal(std::string_view text) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Saturates where value * 10 + digit would exceed the maximum; a leading non-digit stops at
    // once, so " 12" gives 0.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}
