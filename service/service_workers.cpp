/*
 * Starts service workers, one registered thread per request kind. When a newer worker replaces an
 * older one that is still held, the older moves to the abandoned list. It is never stopped. The
 * list is pruned of ended threads and capped by RefusesWorkerStart. ClearRegistered runs when a
 * result arrives, and IsRunning polls the registered thread.
 */
#include "service/service_workers.h"

#include "app/thread_messages.h"
#include "service/request_worker.h"

bool ServiceWorkers::StartWorker(RequestKind kind, std::unique_ptr<ServiceRequest> request) {
  // The reply target is set before launch, because the worker reads it from the record when it
  // posts.
  request->replyThread = replyThread;
  request->replyMessage = kind == RequestKind::Keepalive ? WM_KEEPALIVE_DONE : WM_ACK_DONE;
  KernelHandle& current = registered[Index(kind)];
  if (current) {
    PruneAbandoned();
    // Example: now 1000, last keepalive at 900 and 16 abandoned workers still running refuses the
    // start. The unique_ptr then frees the record.
    if (RefusesWorkerStart(now(), lastKeepaliveStart, abandoned.size())) return false;
    // Moved out before Launch, so a failed launch leaves no worker registered for this kind.
    abandoned.push_back(std::move(current));
  }
  if (!Launch(kind, request.get())) return false;
  // From here the worker either posts the record or frees it, so this side must not touch it
  // again.
  request.release();  // the worker owns it now
  if (kind == RequestKind::Keepalive) lastKeepaliveStart = now();
  return true;
}

bool ServiceWorkers::Launch(RequestKind kind, ServiceRequest* request) {
  LPTHREAD_START_ROUTINE worker = kind == RequestKind::Keepalive ? KeepaliveWorker : RequestWorker;
  // The handle is stored in the registry after the thread is resumed. If CreateThread fails,
  // nothing runs and the caller's unique_ptr still frees the record.
  KernelHandle thread(CreateThread(nullptr, 0, worker, request, CREATE_SUSPENDED, nullptr));
  if (!thread) return false;
  ResumeThread(thread.Get());
  registered[Index(kind)] = std::move(thread);
  return true;
}

// The user-interface thread blocks for the whole exchange.
void ServiceWorkers::RunInLine(ServiceRequest& request) {
  // Shows the wait cursor while blocked and restores the earlier cursor afterwards.
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // Marks the record as held by this caller, so RequestWorker would leave it unposted.
  request.inLine = 1;
  RunServiceRequest(request);
  SetCursor(previous);
}

bool ServiceWorkers::IsRunning(RequestKind kind) const {
  const KernelHandle& worker = registered[Index(kind)];
  // A zero wait returns WAIT_TIMEOUT only while the thread has not ended.
  return worker && WaitForSingleObject(worker.Get(), 0) == WAIT_TIMEOUT;
}

void ServiceWorkers::ClearRegistered(RequestKind kind) {
  registered[Index(kind)].Reset();
}

// From the end to the start, so removing keeps the walk's place.
void ServiceWorkers::PruneAbandoned() {
  for (size_t i = abandoned.size(); i-- > 0;) {
    DWORD code = 0;
    // A thread whose exit code cannot be read is also dropped from the count.
    if (!GetExitCodeThread(abandoned[i].Get(), &code) || code != STILL_ACTIVE) {
      abandoned.erase(abandoned.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}
