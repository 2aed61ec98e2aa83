/*
 * Drives ParseKeepaliveAnswer with built answers and checks both the decision it returns and what
 * it leaves in KeepaliveAnswerEffects. Signal and Answer wrap a name in a signal block and a body
 * in the root element, one tag per line, since the parser reads line by line. The cases show that
 * the root and section tags must match in case while signal names need not, and that the last
 * signal counts. They also show how error sections interact with an earlier decision, and that the
 * error reason and index time are stored in the effects.
 */
#include "service/keepalive_answer.h"

#include <gtest/gtest.h>

namespace {

constexpr FeatureRequest kNone = FeatureRequest::None;
constexpr FeatureRequest kActive = FeatureRequest::Active;
constexpr FeatureRequest kHangUp = FeatureRequest::HangUpRequested;

std::string Signal(const std::string& name) {
  return "<SIGNAL>\n<NAME>" + name + "</NAME>\n</SIGNAL>\n";
}

std::string Answer(const std::string& body) {
  return "<VELTRIX-DOCUMENT>\n" + body + "</VELTRIX-DOCUMENT>\n";
}

TEST(KeepaliveAnswerTest, Decisions) {
  struct Case {
    const char* name;
    std::string answer;
    // tw and fk seed the effects' online and web-server requests before the parse.
    FeatureRequest tw, fk;
    KeepaliveDecision decision;
    // In the cases shown, an offline signal turns its own active request into HangUpRequested and
    // hangs up, but keeps the line (StayOnline) when its own request is idle while the other one
    // is active. For example, GoOffline with tw None and fk Active stays online.
    FeatureRequest twAfter, fkAfter;
  };
  // The line after the last signal block ends the block and is gone.
  const std::string stay = "<ACKEVENT>\n" + Signal("StayOnline") + "</ACKEVENT>\n";
  // The line after a signal block is taken as that block's end, so a section starting there is
  // never seen. An ERROR section with NUMBER but no MESSAGE line resets the decision to None,
  // while a complete one leaves the decision as it was.
  const Case cases[] = {
      {"stay online", Answer(stay), kNone, kNone, KeepaliveDecision::StayOnline, kNone, kNone},
      {"names in any case", Answer("<ACKEVENT>\n" + Signal("sTAYoNLINE")), kNone, kNone,
       KeepaliveDecision::StayOnline, kNone, kNone},
      {"no decision", Answer(""), kNone, kNone, KeepaliveDecision::None, kNone, kNone},
      {"root tag with slash", "<VELTRIX-DOCUMENT/>\n" + stay, kNone, kNone, KeepaliveDecision::None,
       kNone, kNone},
      {"lower-case root", "<veltrix-document>\n" + stay, kNone, kNone, KeepaliveDecision::None,
       kNone, kNone},
      {"lower-case section is skipped", Answer("<ackevent>\n" + Signal("StayOnline")), kNone, kNone,
       KeepaliveDecision::None, kNone, kNone},
      {"go offline ends active online switching", Answer("<ACKEVENT>\n" + Signal("GoOffline")),
       kActive, kActive, KeepaliveDecision::HangUp, kHangUp, kActive},
      {"go offline keeps the web server's line", Answer("<ACKEVENT>\n" + Signal("GoOffline")),
       kNone, kActive, KeepaliveDecision::StayOnline, kNone, kActive},
      {"go offline with nothing active", Answer("<ACKEVENT>\n" + Signal("GoOffline")), kNone, kNone,
       KeepaliveDecision::HangUp, kNone, kNone},
      {"FK go offline ends the web server", Answer("<ACKEVENT>\n" + Signal("FKGoOffline")), kActive,
       kActive, KeepaliveDecision::HangUp, kActive, kHangUp},
      {"FK go offline keeps online switching", Answer("<ACKEVENT>\n" + Signal("FKGoOffline")),
       kActive, kNone, KeepaliveDecision::StayOnline, kActive, kNone},
      {"unknown name leaves it", Answer(stay + "<ACKEVENT>\n" + Signal("Other")), kNone, kNone,
       KeepaliveDecision::StayOnline, kNone, kNone},
      {"a section right after the last signal is swallowed",
       Answer("<ACKEVENT>\n" + Signal("StayOnline") + "<ERROR>\n<NUMBER>1</NUMBER>\n"), kNone,
       kNone, KeepaliveDecision::StayOnline, kNone, kNone},
      {"the last signal counts",
       Answer("<ACKEVENT>\n" + Signal("StayOnline") + Signal("GoOffline")), kNone, kNone,
       KeepaliveDecision::HangUp, kNone, kNone},
      {"error with missing message undoes the decision",
       Answer(stay + "<ERROR>\n<NUMBER>1</NUMBER>\n"), kNone, kNone, KeepaliveDecision::None, kNone,
       kNone},
      {"broken signal name", Answer("<ACKEVENT>\n<SIGNAL>\n<NAME>StayOnline\n"), kNone, kNone,
       KeepaliveDecision::None, kNone, kNone},
      {"error does not decide",
       Answer(stay + "<ERROR>\n<NUMBER>1</NUMBER>\n<MESSAGE>m</MESSAGE>\n"), kNone, kNone,
       KeepaliveDecision::StayOnline, kNone, kNone},
  };
  for (const auto& c : cases) {
    // Fresh effects for each case, so no request state carries over from an earlier row.
    KeepaliveAnswerEffects effects;
    effects.onlineRequest = c.tw;
    effects.webServerRequest = c.fk;
    EXPECT_EQ(ParseKeepaliveAnswer(c.answer, effects), c.decision) << c.name;
    EXPECT_EQ(effects.onlineRequest, c.twAfter) << c.name;
    EXPECT_EQ(effects.webServerRequest, c.fkAfter) << c.name;
  }
}

TEST(KeepaliveAnswerTest, ErrorAndIndexTimeAreKept) {
  KeepaliveAnswerEffects effects;
  effects.indexTime = 86400;
  // CRLF line ends still parse. lastReason takes the MESSAGE text, and TIME keeps only its leading
  // number, so "3600x" replaces the earlier 86400 with 3600. The error alone decides nothing.
  const std::string answer = Answer(
      "<ERROR>\r\n<NUMBER>7</NUMBER>\r\n<MESSAGE>Wartung</MESSAGE>\r\n</ERROR>\r\n"
      "<INDEXTIME>\n<TIME>3600x</TIME>\n</INDEXTIME>\n");
  EXPECT_EQ(ParseKeepaliveAnswer(answer, effects), KeepaliveDecision::None);
  EXPECT_EQ(effects.lastReason, "Wartung");
  EXPECT_EQ(effects.indexTime, 3600);
}

}  // namespace
