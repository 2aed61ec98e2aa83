#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an incoming call carries and what the reaction thread makes of it. Works on the bytes
// of a CONNECT_IND only, so every path can be checked without CAPI or threads.

struct ConnectIndication {
  uint16_t number = 0;
  uint32_t plci = 0;
  std::string called;
  std::string calling;
  // A structure ran past the end of the message; the numbers cannot be trusted.
  bool malformed = false;
};

struct CallEvaluation {
  uint16_t reject = 0;
  bool notify = false;
};

// Only the limits of a notice block: 63 characters each plus the terminating NUL.
constexpr size_t kCallNoticeNumberMax = 63;

// Nothing when the message is too short to carry a PLCI (nothing could be answered).
std::optional<ConnectIndication> ParseConnectInd(std::span<const uint8_t> message);

// Called-number filter first, then the first non-empty sender entry found in the calling
// number.
CallEvaluation EvaluateCall(const ConnectIndication& call, std::string_view filter,
                            const std::vector<std::string>& senders);

// The last 63 characters of a number, as the notice carries it.
std::string CutForNotice(std::string_view number);

// The filter text a thread start takes: the first 63 characters, only while the filter is on.
std::string CalledNumberFilter(bool active, std::string_view filterMsn);

// Everything the thread does with one message it got from CAPI.
struct Reaction {
  std::optional<std::vector<uint8_t>> response;
  bool isConnectResp = false;
  bool notify = false;
  std::string calling;  // already cut for the notice
  std::string called;
};

Reaction ReactToMessage(std::span<const uint8_t> message, uint16_t appId, std::string_view filter,
                        const std::vector<std::string>& senders);

// Waits between attempts when CAPI refuses a CONNECT_RESP, then the pause before giving up.
constexpr unsigned kConnectRespRetryDelaysMs[] = {250, 500, 750, 1000, 1250};
constexpr unsigned kConnectRespGiveUpDelayMs = 1500;
