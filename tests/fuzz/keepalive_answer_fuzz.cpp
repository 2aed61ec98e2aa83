// The keepalive answer parser on hostile bytes: no crash, a decision of the three, and a feature
// is only ever moved from Active to HangUpRequested.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "service/keepalive_answer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  for (FeatureRequest state : {FeatureRequest::None, FeatureRequest::Active}) {
    KeepaliveAnswerEffects effects;
    effects.onlineRequest = state;
    effects.webServerRequest = FeatureRequest::Active;
    const KeepaliveDecision decision = ParseKeepaliveAnswer(answer, effects);
    Check(decision == KeepaliveDecision::None || decision == KeepaliveDecision::HangUp ||
          decision == KeepaliveDecision::StayOnline);
    Check(effects.onlineRequest == state ||
          effects.onlineRequest == FeatureRequest::HangUpRequested);
    Check(effects.lastReason.size() <= size);
  }
  return 0;
}
