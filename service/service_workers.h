#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/handles.h"
#include "service/service_request.h"

// The running workers of the service exchanges: the one registered per kind and those abandoned
// when a newer one was started before the older ended. Workers are never stopped; the abandoned
// ones are only counted, so that hanging requests cannot pile up without end.
class ServiceWorkers final : public ServiceRequestSender {
 public:
  // now: seconds since 1970; replyThread: the user-interface thread.
  ServiceWorkers(std::function<int64_t()> now, DWORD replyThread)
      : now(std::move(now)), replyThread(replyThread) {}

  bool StartWorker(RequestKind kind, std::unique_ptr<ServiceRequest> request) override;
  void RunInLine(ServiceRequest& request) override;
  void ClearRegistered(RequestKind kind) override;

  bool IsRegistered(RequestKind kind) const { return bool(registered[Index(kind)]); }
  // The registered worker of this kind has not ended yet. Its result may still wait in the
  // message queue after it ended, so this is not the same as IsRegistered.
  bool IsRunning(RequestKind kind) const;
  size_t AbandonedCount() const { return abandoned.size(); }
  // Set by a keepalive start; the cap on abandoned workers looks at it.
  int64_t lastKeepaliveStart = 0;

 private:
  static size_t Index(RequestKind kind) { return static_cast<size_t>(kind); }
  void PruneAbandoned();
  bool Launch(RequestKind kind, ServiceRequest* request);

  std::function<int64_t()> now;
  DWORD replyThread;
  std::array<KernelHandle, 2> registered;
  std::vector<KernelHandle> abandoned;
};
