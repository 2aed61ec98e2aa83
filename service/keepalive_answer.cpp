/*
 * Walks a keepalive answer after its root tag and reacts to the ERROR, INDEXTIME and ACKEVENT
 * sections it meets. ERROR and INDEXTIME write their values into the effects. Each ACKEVENT signal
 * may change the online and web server requests and the running decision, and the last deciding
 * signal wins. A broken field inside a section discards the whole decision.
 */
#include "service/keepalive_answer.h"

#include "base/text.h"
#include "service/document_reader.h"

namespace {

constexpr std::string_view kRootTag = "VELTRIX-DOCUMENT";

// A hang-up signal for one feature ends that feature when it is active; the line stays up only
// while the other feature still needs it.
KeepaliveDecision GoOffline(FeatureRequest& feature, FeatureRequest other) {
  // Example: online switching Active and web server None turns online into HangUpRequested and
  // hangs up. Online None with web server Active stays online.
  if (feature == FeatureRequest::Active) {
    feature = FeatureRequest::HangUpRequested;
    return KeepaliveDecision::HangUp;
  }
  return other == FeatureRequest::Active ? KeepaliveDecision::StayOnline
                                         : KeepaliveDecision::HangUp;
}

KeepaliveDecision ApplySignal(std::string_view name, KeepaliveDecision decision,
                              KeepaliveAnswerEffects& effects) {
  if (EqualsNoCase(name, "StayOnline") || EqualsNoCase(name, "FKStayOnline")) {
    return KeepaliveDecision::StayOnline;
  }
  if (EqualsNoCase(name, "GoOffline")) {
    return GoOffline(effects.onlineRequest, effects.webServerRequest);
  }
  if (EqualsNoCase(name, "FKGoOffline")) {
    return GoOffline(effects.webServerRequest, effects.onlineRequest);
  }
  // An unknown signal name keeps the decision reached so far.
  return decision;
}

}  // namespace

KeepaliveDecision ParseKeepaliveAnswer(std::string_view answer, KeepaliveAnswerEffects& effects,
                                       DebugCapture* capture) {
  ServiceDocumentReader reader(answer, capture);
  // The root tag must be on the first line; a missing one also logs the end marker when the answer
  // is empty.
  if (!reader.ExpectTag(kRootTag)) return KeepaliveDecision::None;

  KeepaliveDecision decision = KeepaliveDecision::None;
  std::string value;
  std::string_view line;
  while (reader.ReadAnswerLine(line)) {
    if (HasTag(line, "ERROR")) {
      // Both NUMBER and MESSAGE lines must be well-formed. Only MESSAGE is kept, since value is
      // overwritten.
      if (!reader.ReadTagField("NUMBER", value)) return KeepaliveDecision::None;
      if (!reader.ReadTagField("MESSAGE", value)) return KeepaliveDecision::None;
      effects.lastReason = value;
    } else if (HasTag(line, "INDEXTIME")) {
      if (!reader.ReadTagField("TIME", value)) return KeepaliveDecision::None;
      effects.indexTime = LeadingNumber(value);
    } else if (HasTag(line, "ACKEVENT")) {
      // Each SIGNAL block is a SIGNAL line, a NAME line and a closing line. ExpectTag("/SIGNAL")
      // searches for "</SIGNAL>". The first line that is not a SIGNAL ends the block and is
      // consumed, such as "</ACKEVENT>".
      while (reader.ExpectTag("SIGNAL")) {
        if (!reader.ReadTagField("NAME", value)) return KeepaliveDecision::None;
        decision = ApplySignal(value, decision, effects);
        // The result is ignored: one line is skipped whatever it holds.
        reader.ExpectTag("/SIGNAL");
      }
    }
  }
  return decision;
}
