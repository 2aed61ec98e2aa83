#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "base/handles.h"

// The one worker that builds the web index, at idle priority so the scan of a large public folder
// never competes with the user-interface thread.
class IndexBuildThread {
 public:
  // The job owns what it captures; the worker destroys it when the job returns. `stop` is set
  // when the owner goes away.
  using Job = std::function<void(const std::atomic<bool>& stop)>;

  IndexBuildThread() = default;
  // Asks a running job to stop and waits a bounded time for it.
  ~IndexBuildThread();
  IndexBuildThread(const IndexBuildThread&) = delete;
  IndexBuildThread& operator=(const IndexBuildThread&) = delete;

  bool Running() const;
  // False, with the job destroyed unrun, when a job still runs or no thread can be started.
  bool Start(Job job);

 private:
  KernelHandle thread;
  std::shared_ptr<std::atomic<bool>> stop;
};
