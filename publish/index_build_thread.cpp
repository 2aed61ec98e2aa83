#include "publish/index_build_thread.h"

namespace {

// A stop request ends the folder walk within one file; compressing what was written so far is
// not interrupted, so the wait allows for that.
constexpr DWORD kStopWaitMs = 10000;

// Handed to the worker, which frees it. The stop flag is shared, so an owner that stopped waiting
// leaves nothing dangling.
struct WorkerRecord {
  IndexBuildThread::Job job;
  std::shared_ptr<std::atomic<bool>> stop;
};

DWORD WINAPI IndexBuildWorker(LPVOID parameter) {
  std::unique_ptr<WorkerRecord> record(static_cast<WorkerRecord*>(parameter));
  record->job(*record->stop);
  return 0;
}

}  // namespace

IndexBuildThread::~IndexBuildThread() {
  if (!Running()) return;
  stop->store(true);
  WaitForSingleObject(thread.Get(), kStopWaitMs);
}

bool IndexBuildThread::Running() const {
  return thread && WaitForSingleObject(thread.Get(), 0) == WAIT_TIMEOUT;
}

bool IndexBuildThread::Start(Job job) {
  if (Running()) return false;
  auto flag = std::make_shared<std::atomic<bool>>(false);
  auto record = std::make_unique<WorkerRecord>(WorkerRecord{std::move(job), flag});
  KernelHandle started(
      CreateThread(nullptr, 0, IndexBuildWorker, record.get(), CREATE_SUSPENDED, nullptr));
  if (!started) return false;
  record.release();
  SetThreadPriority(started.Get(), THREAD_PRIORITY_IDLE);
  ResumeThread(started.Get());
  thread = std::move(started);
  stop = std::move(flag);
  return true;
}
