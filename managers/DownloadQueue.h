#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "managers/JobLog.h"
#include "managers/JobNames.h"
#include "net/FetchLimits.h"

namespace sifterly {
class THttpCli;
}

namespace sifterly::managers {

// A manager's downloads: jobs wait in the order they came and are fetched
// one at a time with the program's HTTP client, on the Qt event loop. New
// jobs may come at any moment, also while a download runs (the client keeps
// the loop turning). Each download goes to a partial file beside its target
// and takes the target's name only when complete, so a failed or cancelled
// job never leaves half a file under that name; an existing file is never
// replaced. Every outcome goes to the job log.
class DownloadQueue {
 public:
  enum class Outcome { Done, Failed, Cancelled };
  struct Job {
    std::string url;
    // The folder is made with its parents when missing; a download that
    // finds a file of its name takes "stem(1).ext" and so on.
    JobTarget target;
    std::string part;                       // the partial file when made beforehand (preparePart)
    std::function<void(Outcome)> finished;  // told after the job ended
  };

  explicit DownloadQueue(const JobLog& log, FetchLimits limits = FetchLimits());
  ~DownloadQueue();
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  // Makes folder and an empty partial file in it; its path, or nullopt when
  // either cannot be made.
  static std::optional<std::string> preparePart(const std::string& folder);

  void add(Job job);
  // Jobs waiting or running.
  std::size_t size() const { return waiting_.size() + (running_ ? 1 : 0); }
  // For the manager's end: ends the running download and drops the waiting
  // jobs and every later one, each noted as cancelled.
  void stop();

  // Told of every job that failed (URL, reason), and when the queue has run
  // empty after jobs ran (how many were done and how many failed since it
  // was last empty).
  std::function<void(const std::string& url, const std::string& reason)> onFailed;
  std::function<void(int done, int failed)> onIdle;

  // The queue as a user reads it, one job a line, tab-separated fields:
  // "done", "failed" or "cancelled" (the latest jobs of this run, oldest
  // first), then "running" and "waiting", each with URL, file and detail
  // (bytes, bytes so far, or the reason). "The queue is empty" when there is
  // nothing to tell.
  std::string statusText() const;

 private:
  struct Finished {
    Outcome outcome;
    std::string url, file, detail;
  };
  void schedule();
  void runNext();
  Outcome download(Job& job, std::string& file, std::string& detail);
  void remember(Outcome outcome, const std::string& url, const std::string& file,
                const std::string& detail);

  const JobLog& log_;
  FetchLimits limits_;
  std::deque<Job> waiting_;
  std::deque<Finished> finished_;  // the latest few, for the status
  std::string runningUrl_, runningFile_;
  bool running_ = false;
  bool stopping_ = false;
  int doneSinceIdle_ = 0, failedSinceIdle_ = 0;
  THttpCli* current_ = nullptr;
  QObject context_;  // the target of the calls the queue posts to itself
};

// Why a download failed, in words for its user: the server's status and
// reason ("HTTP 404 Not Found"), or the client's own reason without error
// numbers ("connection refused", "timed out").
std::string failureReason(int statusCode, const std::string& reason, bool fromServer);

}  // namespace sifterly::managers
