// Everything the CAPI reaction thread does with one message it got, on hostile bytes. Beyond "no
// crash": a response is a well-formed message of its own length, and a call notice never carries
// more than it may.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "isdn/call_evaluation.h"
#include "isdn/capi_message.h"

namespace {

constexpr uint16_t kAppId = 1;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> message(data, size);
  const std::vector<std::string> senders = {"0731608245", "12", ""};

  for (std::string_view filter : {"", "4711"}) {
    const Reaction reaction = ReactToMessage(message, kAppId, filter, senders);
    Check(reaction.calling.size() <= kCallNoticeNumberMax);
    Check(reaction.called.size() <= kCallNoticeNumberMax);
    if (reaction.notify) Check(reaction.isConnectResp);
    if (reaction.response) {
      const std::vector<uint8_t>& response = *reaction.response;
      Check(response.size() >= capi::kHeaderSize);
      const capi::Header header = capi::ReadHeader(response);
      Check(header.length == response.size());
      Check(header.appId == kAppId);
      Check(header.subcommand == capi::kResp);
    }
  }

  if (const auto call = ParseConnectInd(message); call && !call->malformed) {
    Check(call->called.size() + call->calling.size() <= size);
    const CallEvaluation evaluation = EvaluateCall(*call, "", senders);
    Check(evaluation.reject == capi::kRejectIgnore ||
          evaluation.reject == capi::kRejectNormalClearing);
  }
  return 0;
}
