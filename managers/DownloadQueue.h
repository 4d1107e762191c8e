#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "managers/JobLog.h"
#include "managers/JobNames.h"

namespace sifterly {
class THttpCli;
}

namespace sifterly::managers {

// A manager's downloads: jobs wait in the order they came and are fetched
// one at a time with the program's HTTP client, on the Qt event loop. New
// jobs may come at any moment, also while a download runs (the client keeps
// the loop turning). Each download goes to a partial file beside its target
// and takes the target's name only when complete, so a failed or cancelled
// job never leaves half a file under that name. Every outcome goes to the
// job log.
class DownloadQueue {
 public:
  enum class Outcome { Done, Failed, Cancelled };
  struct Job {
    std::string url;
    // The folder is made with its parents when missing; without replace a
    // download that finds a file of its name takes "stem(1).ext" and so on.
    JobTarget target;
    std::string part;                       // the partial file when made beforehand (preparePart)
    std::function<void(Outcome)> finished;  // told after the job ended
  };

  explicit DownloadQueue(const JobLog& log);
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

 private:
  void schedule();
  void runNext();
  Outcome download(Job& job, std::string& file, std::string& detail);

  const JobLog& log_;
  std::deque<Job> waiting_;
  bool running_ = false;
  bool stopping_ = false;
  THttpCli* current_ = nullptr;
  QObject context_;  // the target of the calls the queue posts to itself
};

}  // namespace sifterly::managers
