#include "cmd/generate/file_writer.h"

#include <new>
#include <utility>

#include "base/fs.h"

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#endif

namespace vask {
namespace {

constexpr mode_t kDirPerm = 0755;

// At most this much text waits for the writer (one larger text waits
// alone), so that a run holds little more memory than one file's text.
constexpr size_t kQueuedBytesLimit = 1 << 20;

}  // namespace

// The terminating signals that the writes clean up after
// (base/signal_cleanup_posix.h) go to the writer's thread: its blocking of
// them around a file's creation then holds them back from the whole
// process, as in a run of one thread.
#if !defined(_WIN32)
struct FileWriter::SignalsToWriter {
  SignalsToWriter() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &callers);
  }
  ~SignalsToWriter() { ::pthread_sigmask(SIG_SETMASK, &callers, nullptr); }
  sigset_t callers;  // the caller's mask, which the writer's thread takes
};

FileWriter::FileWriter() : signals_(std::make_unique<SignalsToWriter>()) {
  // The new thread starts with the signals blocked too.
  thread_ = std::thread([this] {
    ::pthread_sigmask(SIG_SETMASK, &signals_->callers, nullptr);
    run();
  });
}
#else
// Windows has no such signals: its Ctrl-C handler takes the lock that the
// writes hold around their steps (base/signal_cleanup_windows.h).
struct FileWriter::SignalsToWriter {};

FileWriter::FileWriter() : thread_([this] { run(); }) {}
#endif

FileWriter::~FileWriter() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_.notify_one();
  thread_.join();
}

Status FileWriter::failureLocked() {
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  if (failure_) return fail(*failure_);
  return {};
}

Status FileWriter::write(std::string dir, std::string path, std::string text) {
  std::unique_lock lock(mutex_);
  if (!jobs_.empty() && queuedBytes_ + text.size() > kQueuedBytesLimit) {
    // Woken once half the room is free, not after every file.
    callerWaits_ = true;
    room_.wait(lock, [&] {
      return failure_ || thrown_ || jobs_.empty() ||
             (queuedBytes_ <= kQueuedBytesLimit / 2 && queuedBytes_ + text.size() <= kQueuedBytesLimit);
    });
    callerWaits_ = false;
  }
  if (Status s = failureLocked(); !s) return s;
  queuedBytes_ += text.size();
  jobs_.push_back(Job{std::move(dir), std::move(path), std::move(text)});
  if (writerWaits_) work_.notify_one();
  return {};
}

Status FileWriter::finish() {
  std::unique_lock lock(mutex_);
  callerWaits_ = true;
  room_.wait(lock, [&] { return failure_ || thrown_ || (jobs_.empty() && !busy_); });
  callerWaits_ = false;
  return failureLocked();
}

void FileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    writerWaits_ = true;
    work_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
    writerWaits_ = false;
    if (jobs_.empty() || failure_ || thrown_) return;
    Status s;
    std::exception_ptr thrown;
    size_t size;
    {
      const Job job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      size = job.text.size();
      lock.unlock();
      try {
        if (!job.dir.empty()) (void)fs::makeDir(job.dir, kDirPerm);
        s = fs::writeFile(job.path, job.text);
      } catch (const std::bad_alloc&) {
        thrown = std::current_exception();
      }
    }
    lock.lock();
    busy_ = false;
    queuedBytes_ -= size;
    if (thrown) thrown_ = thrown;
    if (!s) failure_ = s.error();
    if (callerWaits_ && (failure_ || thrown_ || jobs_.empty() || queuedBytes_ <= kQueuedBytesLimit / 2)) {
      room_.notify_one();
    }
  }
}

}  // namespace vask
