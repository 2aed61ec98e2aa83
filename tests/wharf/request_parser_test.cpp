/*
 * Checks the incremental request parser, which is fed bytes as they arrive and fills a request
 * with method, decoded path, raw query, version, headers and body. After the last piece the test
 * reads the parser's state, any fault from the size limits, and whether bytes arrived that the
 * request does not use. The central rule is that cutting the same bytes into pieces anywhere never
 * changes any of these. Percent decoding and the saturating number reader are checked on their
 * own.
 */
#include "wharf/request_parser.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The parser's whole outcome once every piece has been fed.
struct Parsed {
  CRequest request;
  ParseState state;
  ParseFault fault;
  bool leftover;
};

// cuts are absolute offsets that must ascend and stay within bytes; each feed runs from the
// previous cut up to this one. For example, cuts {15, 17} feed [0,15), [15,17) and then the rest.
Parsed ParseInPieces(const std::string& bytes, const std::vector<std::size_t>& cuts,
                     RequestLimits limits = {}) {
  Parsed p;
  RequestParser parser(p.request, limits);
  std::size_t start = 0;
  for (std::size_t cut : cuts) {
    parser.Feed(std::string_view(bytes).substr(start, cut - start));
    start = cut;
  }
  parser.Feed(std::string_view(bytes).substr(start));
  p.state = parser.State();
  p.fault = parser.Fault();
  p.leftover = parser.HasLeftover();
  return p;
}

Parsed Parse(const std::string& bytes, RequestLimits limits = {}) {
  return ParseInPieces(bytes, {}, limits);
}

void ExpectSameRequest(const CRequest& a, const CRequest& b) {
  EXPECT_EQ(a.method, b.method);
  EXPECT_EQ(a.urlPath, b.urlPath);
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.query, b.query);
  EXPECT_EQ(a.scriptKind, b.scriptKind);
  EXPECT_EQ(a.headers, b.headers);
  EXPECT_EQ(a.body, b.body);
}

TEST(RequestParserTest, ParsesRequestLineHeadersAndQuery) {
  // The double space after GET is tolerated, the path is decoded while the query stays raw, and
  // header names match in any case. A repeated header keeps its last value with the surrounding
  // blanks trimmed, and a line without a colon is dropped, which leaves 2 headers.
  const Parsed p = Parse(
      "GET  /a%20b.html?x=1&y=%41 HTTP/1.0\r\nHost: example\r\nX-Test:\t value \r\n"
      "x-test: last\r\nNoColon\r\n\r\n");
  EXPECT_EQ(p.state, ParseState::kComplete);
  EXPECT_EQ(p.request.method, "GET");
  EXPECT_EQ(p.request.urlPath, "/a b.html");
  EXPECT_EQ(p.request.query, "x=1&y=%41");
  EXPECT_TRUE(p.request.hasQuery);
  // A query alone is enough to mark the request for a script.
  EXPECT_EQ(p.request.scriptKind, kScriptQueryOrPost);
  EXPECT_EQ(p.request.version, "HTTP/1.0");
  ASSERT_NE(p.request.FindHeader("x-test"), nullptr);
  EXPECT_EQ(*p.request.FindHeader("x-test"), "last");
  EXPECT_EQ(*p.request.FindHeader("host"), "example");
  EXPECT_EQ(p.request.headers.size(), 2u);
}

TEST(RequestParserTest, RequestLineWithoutVersionTakesTrimmedRest) {
  // Bare LF line ends are accepted. Without a version the path is the rest of the line with its
  // trailing blanks trimmed.
  const Parsed p = Parse("GET /index.html  \n\n");
  EXPECT_EQ(p.request.urlPath, "/index.html");
  EXPECT_EQ(p.request.version, "");
}

TEST(RequestParserTest, LineWithoutSpaceIsIgnoredAndLeavesMethodEmpty) {
  // A first line without a space sets nothing, yet the blank line still completes the request.
  const Parsed p = Parse("GARBAGE\r\n\r\n");
  EXPECT_EQ(p.state, ParseState::kComplete);
  EXPECT_EQ(p.request.method, "");
}

TEST(RequestParserTest, EveryPacketSplitParsesAsOneBlock) {
  const std::string bytes =
      "POST /run.exe?q HTTP/1.0\r\nContent-Length: 5\r\nHost: h\r\n\r\nhelloEXTRA";
  const Parsed whole = Parse(bytes);
  EXPECT_EQ(whole.request.body, "hello");
  // Content-Length 5 takes hello and leaves EXTRA. Every two-piece split and a byte-by-byte feed
  // must give the same request.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    const Parsed split = ParseInPieces(bytes, {cut});
    EXPECT_EQ(split.state, ParseState::kComplete) << cut;
    ExpectSameRequest(split.request, whole.request);
  }
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < bytes.size(); ++i) everyByte.push_back(i);
  const Parsed bytewise = ParseInPieces(bytes, everyByte);
  ExpectSameRequest(bytewise.request, whole.request);
}

TEST(RequestParserTest, ContentLengthDecidesWhenTheBodyIsComplete) {
  struct Case {
    std::string bytes;
    ParseState state;
    std::string body;
    std::uint64_t expected;
  };
  // Too few body bytes leave the parser waiting in kBody, and extra bytes are cut at the length.
  // An empty or non-numeric length counts as 0, and without any length the bytes after the head
  // are not taken as body.
  const Case cases[] = {
      {"GET / HTTP/1.0\r\ncontent-length: 5\r\n\r\nabc", ParseState::kBody, "abc", 5},
      {"GET / HTTP/1.0\r\nContent-Length: 5\r\n\r\nabcdefg", ParseState::kComplete, "abcde", 5},
      {"GET / HTTP/1.0\r\nContent-Length:\r\n\r\nabc", ParseState::kComplete, "", 0},
      {"GET / HTTP/1.0\r\nContent-Length: x7\r\n\r\nabc", ParseState::kComplete, "", 0},
      {"GET / HTTP/1.0\r\nContent-Length: 0\r\n\r\n", ParseState::kComplete, "", 0},
      {"GET / HTTP/1.0\r\n\r\nignored", ParseState::kComplete, "", 0},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.bytes);
    EXPECT_EQ(p.state, c.state) << c.bytes;
    EXPECT_EQ(p.request.body, c.body) << c.bytes;
    EXPECT_EQ(p.request.expectedBodyLength, c.expected) << c.bytes;
  }
}

TEST(RequestParserTest, PercentDecoding) {
  struct Case {
    std::string raw;
    std::string decoded;
  };
  // Plus stays a plus, and each escape is decoded once, so %2541 leaves %41. A double percent
  // gives one percent. A truncated or non-hex escape is kept as written, and %00 yields a real NUL
  // byte, hence the 3-byte expectation.
  const Case cases[] = {
      {"/a%20b.html", "/a b.html"},
      {"/a+b.html", "/a+b.html"},
      {"/100%%.html", "/100%.html"},
      {"/%2e%2E/x", "/../x"},
      {"/%2541", "/%41"},
      {"/50%", "/50%"},
      {"/50%4", "/50%4"},
      {"/%zz", "/%zz"},
      {"/%e4", "/\xe4"},
      {"/%00x", std::string("/\0x", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentDecode(c.raw), c.decoded) << c.raw;
}

TEST(RequestParserTest, LeadingDecimalSaturates) {
  // Reading stops at the first non-digit; a leading sign gives 0 and overflow clamps to
  // UINT64_MAX.
  EXPECT_EQ(LeadingDecimal("123abc"), 123u);
  EXPECT_EQ(LeadingDecimal("-5"), 0u);
  EXPECT_EQ(LeadingDecimal("99999999999999999999999"), UINT64_MAX);
}

TEST(RequestParserTest, LimitsEndOversizedRequests) {
  // The limits are 64 head bytes, 3 header lines and 10 body bytes. A head that never ends, even
  // one made only of carriage returns, faults once it passes 64 bytes. A fourth header faults, and
  // a declared length of 11 faults before any body arrives; exactly 10 fits.
  RequestLimits limits{64, 3, 10};
  EXPECT_EQ(Parse("GET /" + std::string(100, 'a'), limits).fault, ParseFault::kHeadTooLarge);
  EXPECT_EQ(Parse(std::string(100, '\r'), limits).fault, ParseFault::kHeadTooLarge);
  EXPECT_EQ(Parse("GET / HTTP/1.0\na:1\nb:2\nc:3\nd:4\n", limits).fault,
            ParseFault::kTooManyHeaders);
  EXPECT_EQ(Parse("GET / HTTP/1.0\nContent-Length: 11\n\n", limits).fault,
            ParseFault::kBodyTooLarge);
  const Parsed fits = Parse("GET / HTTP/1.0\nContent-Length: 10\n\n0123456789", limits);
  EXPECT_EQ(fits.fault, ParseFault::kNone);
  EXPECT_EQ(fits.state, ParseState::kComplete);
}

// Bytes the request does not use must be read off before the close; a request read to its last
// byte leaves nothing, however it was split.
TEST(RequestParserTest, LeftoverBytesAreNoticed) {
  struct Case {
    std::string bytes;
    std::vector<std::size_t> cuts;
    bool leftover;
  };
  const RequestLimits limits{64, 3, 10};
  // The cuts {15, 17} split between carriage return and line feed and still leave nothing over, as
  // does a trailing empty piece at offset 41. A byte after a complete request is noticed whether
  // it comes in the same piece or alone, and every fault counts as leftover.
  const Case cases[] = {
      {"GET / HTTP/1.0\r\n\r\n", {}, false},
      {"GET / HTTP/1.0\r\n\r\n", {15, 17}, false},
      {"GET / HTTP/1.0\r\n", {}, false},
      {"GET / HTTP/1.0\r\n\r\nX", {}, true},
      {"GET / HTTP/1.0\r\n\r\nX", {18}, true},
      {"POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", {}, false},
      {"POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", {40}, false},
      {"POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabcd", {}, true},
      {"POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", {41}, false},
      {"POST / HTTP/1.0\r\nContent-Length: 11\r\n\r\n", {}, true},
      {"GET /" + std::string(100, 'a'), {}, true},
      {"GET / HTTP/1.0\na:1\nb:2\nc:3\nd:4\n", {}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInPieces(c.bytes, c.cuts, limits).leftover, c.leftover) << c.bytes;
  }
}

// Random and truncated input: the parser never holds more than its limits, and cutting the same
// bytes into random pieces never changes the outcome.
TEST(RequestParserTest, FuzzedInputStaysWithinLimitsAndSplitsAgree) {
  // A fixed seed makes every run draw the same inputs.
  std::mt19937 random(20261212);
  const std::string alphabet = "GET POST /%?:\r\n\t 0123456789abcdefContent-Length";
  const RequestLimits limits{512, 8, 256};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 1200, '\0');
    for (char& c : bytes) {
      // Even rounds use any byte value, and odd rounds draw from request-like characters so
      // headers and lengths actually form.
      c = round % 2 == 0 ? static_cast<char>(random() & 0xff)
                         : alphabet[random() % alphabet.size()];
    }
    // Every fifth round starts with a valid head that asks for a 9-byte body.
    if (round % 5 == 0) bytes = "GET /x HTTP/1.0\r\nContent-Length: 9\r\n\r\n" + bytes;
    std::vector<std::size_t> cuts;
    // The first cut falls below 64 and each next one 1 to 64 bytes later, so the cuts always
    // ascend and stay inside the input.
    for (std::size_t at = random() % 64; at < bytes.size(); at += 1 + random() % 64) {
      cuts.push_back(at);
    }
    const Parsed whole = Parse(bytes, limits);
    const Parsed split = ParseInPieces(bytes, cuts, limits);
    ASSERT_EQ(whole.state, split.state) << round;
    ASSERT_EQ(whole.fault, split.fault) << round;
    ASSERT_EQ(whole.leftover, split.leftover) << round;
    ExpectSameRequest(whole.request, split.request);
    // Whatever the input, nothing the parser keeps may exceed the limits it was given.
    EXPECT_LE(whole.request.urlPath.size() + whole.request.query.size(), limits.maxHeadBytes);
    EXPECT_LE(whole.request.headers.size(), limits.maxHeaderLines);
    EXPECT_LE(whole.request.body.size(), limits.maxBodyBytes);
    // Cut short anywhere before its last body byte, a request is never complete.
    if (round % 5 == 0) {
      // The head is 38 bytes, so full is 47, and the truncation keeps between 0 and 46 bytes.
      const std::size_t full =
          std::string("GET /x HTTP/1.0\r\nContent-Length: 9\r\n\r\n").size() + 9;
      if (bytes.size() >= full) {
        const Parsed cut = Parse(bytes.substr(0, random() % full), limits);
        EXPECT_NE(cut.state, ParseState::kComplete) << round;
        EXPECT_EQ(cut.fault, ParseFault::kNone) << round;
      }
    }
  }
}

}  // namespace
