/*
 * Runs the reaction thread: it sends a LISTEN_REQ to each controller, then waits for CAPI
 * messages, answers each through ReactToMessage and posts a CallNotice for calls to report. Every
 * outgoing message passes through the one shared message buffer.
 */
#include <cstring>
#include <span>

#include "isdn/call_evaluation.h"
#include "isdn/call_notice.h"
#include "isdn/capi_binding.h"
#include "isdn/capi_message.h"

namespace {

DWORD Put(CapiThreadContext* b, const std::vector<uint8_t>& message) {
  std::memset(b->messageBuffer, 0, message.size());
  std::memcpy(b->messageBuffer, message.data(), message.size());
  return b->api.putMessage(b->appId, b->messageBuffer);
}

// A released application ends the retries at once: Stop waits for this thread.
void PutConnectResp(CapiThreadContext* b, const std::vector<uint8_t>& message) {
  DWORD result = Put(b, message);
  // At most six attempts: one, then one after each of the five delays, 3.75 s of sleeps plus 1.5 s
  // when all fail.
  for (unsigned delay : kConnectRespRetryDelaysMs) {
    if (result == 0 || result == capi::kIllegalApplId) return;
    Sleep(delay);
    result = Put(b, message);
  }
  if (result == 0 || result == capi::kIllegalApplId) return;
  Sleep(kConnectRespGiveUpDelayMs);
}

void PostNotice(const CapiThreadParams* params, const Reaction& r) {
  auto* notice = new CallNotice{};
  std::memcpy(notice->calling, r.calling.data(), r.calling.size());
  std::memcpy(notice->called, r.called.data(), r.called.size());
  // On success the receiver owns the block; when posting fails no one receives it, so it is
  // deleted here.
  if (!PostThreadMessageA(params->targetThreadId, params->messageId, 0,
                          reinterpret_cast<LPARAM>(notice))) {
    delete notice;
  }
}

}  // namespace

DWORD WINAPI CAPIReactionThread(LPVOID arg) {
  const auto* params = static_cast<const CapiThreadParams*>(arg);
  CapiThreadContext* b = params->binding;
  // With a controller count of 0 no LISTEN_REQ is sent and the thread only answers what arrives.
  for (DWORD controller = 1; controller <= b->controllerCount; ++controller) {
    Put(b, capi::BuildListenReq(static_cast<uint16_t>(b->appId), controller));
  }
  for (;;) {
    // A failed wait, as after Stop releases the application, is the only way out of this loop.
    if (b->api.waitForSignal(b->appId) != 0) break;
    void* raw = nullptr;
    if (b->api.getMessage(b->appId, &raw) != 0 || raw == nullptr) continue;
    const Reaction r = ReactToMessage(capi::DeliveredMessage(raw, CCapiBinding::kMessageBufferSize),
                                      static_cast<uint16_t>(b->appId), b->filter, *b->senders);
    if (r.response) {
      if (r.isConnectResp) {
        PutConnectResp(b, *r.response);
      } else {
        Put(b, *r.response);
      }
    }
    if (r.notify) PostNotice(params, r);
  }
  return 0;
}
