#pragma once

#include <string>
#include <string_view>

#include "dialup/online_state.h"

class DebugCapture;

// What a keepalive answer tells the online session.
enum class KeepaliveDecision {
  None = 0,
  HangUp = 1,
  StayOnline = 2,
};

// The parts of the session and settings a keepalive answer may change; the caller copies them in
// before and out after the parse.
struct KeepaliveAnswerEffects {
  FeatureRequest onlineRequest = FeatureRequest::None;     // online switching ("TW")
  FeatureRequest webServerRequest = FeatureRequest::None;  // web server ("FK")
  std::string lastReason;                                  // MESSAGE of an <ERROR>
  int indexTime = 0;                                       // setting ICt, from <INDEXTIME>
};

// The decision of a keepalive answer; None for an answer without root tag, a broken section or
// no decision at all.
KeepaliveDecision ParseKeepaliveAnswer(std::string_view answer, KeepaliveAnswerEffects& effects,
                                       DebugCapture* capture = nullptr);
