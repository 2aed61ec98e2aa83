#include "isdn/call_evaluation.h"

#include "isdn/capi_message.h"

namespace {

// A CAPI structure: one length octet, or 0xFF followed by a 16-bit length. Returns the content
// and moves `offset` behind it; nothing when it runs past the message.
std::optional<std::span<const uint8_t>> ReadStruct(std::span<const uint8_t> m, size_t& offset) {
  if (offset >= m.size()) return std::nullopt;
  size_t length = m[offset++];
  if (length == 0xFF) {
    if (offset + 2 > m.size()) return std::nullopt;
    length = capi::ReadWord(m, offset);
    offset += 2;
  }
  if (length > m.size() - offset) return std::nullopt;
  auto content = m.subspan(offset, length);
  offset += length;
  return content;
}

std::string CalledDigits(std::span<const uint8_t> s) {
  // The first octet is type of number and numbering plan.
  if (s.empty()) return {};
  return std::string(s.begin() + 1, s.end());
}

std::string CallingDigits(std::span<const uint8_t> s) {
  if (s.empty()) return {};
  size_t skip = 1;
  // Octet 3a (presentation and screening) is present only when bit 8 of octet 3 is clear and
  // then has its own bit 8 set; a digit never does.
  if (s.size() >= 2 && s[1] >= 0x80) skip = 2;
  return std::string(s.begin() + skip, s.end());
}

}  // namespace

std::optional<ConnectIndication> ParseConnectInd(std::span<const uint8_t> message) {
  auto m = capi::MessageBytes(message);
  if (!m || m->size() < 12) return std::nullopt;
  ConnectIndication call;
  call.number = capi::ReadWord(*m, 6);
  call.plci = capi::ReadDword(*m, 8);
  size_t offset = 14;  // behind the CIP value
  if (m->size() < offset) {
    call.malformed = true;
    return call;
  }
  auto called = ReadStruct(*m, offset);
  auto calling = called ? ReadStruct(*m, offset) : std::nullopt;
  if (!called || !calling) {
    call.malformed = true;
    return call;
  }
  call.called = CalledDigits(*called);
  call.calling = CallingDigits(*calling);
  return call;
}

CallEvaluation EvaluateCall(const ConnectIndication& call, std::string_view filter,
                            const std::vector<std::string>& senders) {
  bool notify = true;
  bool candidate = true;
  if (call.malformed) {
    // Let the telephones on the line have it; numbers cut off mid-structure are no signal.
    return {capi::kRejectIgnore, false};
  }
  if (!filter.empty() && call.called.find(filter) == std::string::npos) {
    notify = false;
    candidate = false;
  }
  bool matched = false;
  for (const auto& sender : senders) {
    // An empty sender occurs in every number: ordinary telephone calls would be rejected.
    if (sender.empty()) continue;
    if (call.calling.find(sender) != std::string::npos) {
      matched = candidate;
      break;
    }
  }
  return {matched ? capi::kRejectNormalClearing : capi::kRejectIgnore, notify};
}

std::string CutForNotice(std::string_view number) {
  if (number.size() > kCallNoticeNumberMax)
    number.remove_prefix(number.size() - kCallNoticeNumberMax);
  return std::string(number);
}

std::string CalledNumberFilter(bool active, std::string_view filterMsn) {
  if (!active) return {};
  return std::string(filterMsn.substr(0, kCallNoticeNumberMax));
}

Reaction ReactToMessage(std::span<const uint8_t> message, uint16_t appId, std::string_view filter,
                        const std::vector<std::string>& senders) {
  Reaction r;
  auto m = capi::MessageBytes(message);
  if (!m) return r;
  const capi::Header h = capi::ReadHeader(*m);
  if (h.subcommand != capi::kInd) return r;  // confirmations are not looked at
  if (h.command != capi::kConnect) {
    r.response = capi::BuildResponse(*m, appId);
    return r;
  }
  auto call = ParseConnectInd(*m);
  if (!call) return r;
  const CallEvaluation e = EvaluateCall(*call, filter, senders);
  r.response = capi::BuildConnectResp(appId, call->number, call->plci, e.reject);
  r.isConnectResp = true;
  r.notify = e.notify;
  if (e.notify) {
    r.calling = CutForNotice(call->calling);
    r.called = CutForNotice(call->called);
  }
  return r;
}
