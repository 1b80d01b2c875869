// The run's files, written on a thread of their own in the order they are
// given while the caller builds the next texts: a run spends about as long
// formatting as the file system spends taking the files, and so takes
// little longer than the writes alone.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/error.h"

namespace vask {

class FileWriter {
 public:
  FileWriter();
  // Waits for what was queued, whose failures then go unreported: the run
  // ends for another reason, which comes first.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues text for path, to be written after the directory dir is made
  // (when dir is not empty; a failure to make it is not reported: a
  // directory left by an earlier run is the usual case, and a missing one
  // shows up as the write's failure). Returns the first failure of a file
  // queued before, after which nothing more is written; memory that ran out
  // on the writer's thread runs out here.
  Status write(std::string dir, std::string path, std::string text);

  // Waits until every queued file is written; the first failure.
  Status finish();

 private:
  struct Job {
    std::string dir, path, text;
  };
  void run();
  Status failureLocked();

  std::mutex mutex_;
  std::condition_variable work_;  // the writer waits for jobs
  std::condition_variable room_;  // the caller waits for room, or for the end
  bool writerWaits_ = false;
  bool callerWaits_ = false;
  std::deque<Job> jobs_;
  size_t queuedBytes_ = 0;
  bool busy_ = false;     // a job is being written
  bool closing_ = false;  // no more jobs come
  std::optional<Error> failure_;
  std::exception_ptr thrown_;
  // Where the system has terminating signals, they are held back from the
  // caller's thread while the writer lives (file_writer.cc says why).
  struct SignalsToWriter;
  std::unique_ptr<SignalsToWriter> signals_;
  std::thread thread_;
};

}  // namespace vask
