#include "managers/DownloadQueue.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <QMetaObject>
#include <atomic>
#include <cerrno>
#include <string_view>

#include "core/base/FileSink.h"
#include "core/base/Files.h"
#include "managers/JobNames.h"
#include "net/HttpCli.h"

namespace sifterly::managers {

namespace {

// Renames part to path unless a file of that name exists; false with errno
// EEXIST when one does.
bool renameNoReplace(const std::string& part, const std::string& path) {
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the check and the rename are two steps.
  if (fileExists(path) || directoryExists(path)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(part.c_str(), path.c_str()) == 0;
}

// Moves a complete download to its name; the name it got, or empty.
std::string place(const DownloadQueue::Job& job) {
  if (job.target.replace) {
    std::string path = joinPath(job.target.folder, job.target.name);
    return ::rename(job.part.c_str(), path.c_str()) == 0 ? path : std::string();
  }
  for (int n = 0; n < 10000; ++n) {
    std::string path = joinPath(job.target.folder, numberedFileName(job.target.name, n));
    if (renameNoReplace(job.part, path)) return path;
    if (errno != EEXIST) break;
  }
  return {};
}

// Removes the partial files ".download-PID-N.part" in folder whose program
// is gone: a manager killed during a download leaves its file behind, and
// nobody else would ever take it away.
void removeStaleParts(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const std::string prefix = ".download-";
  while (dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.substr(0, prefix.size()) != prefix || name.size() < prefix.size() + 8 ||
        name.substr(name.size() - 5) != ".part")
      continue;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9) continue;
    pid_t pid = 0;
    bool digits = true;
    for (char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9';
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

DownloadQueue::DownloadQueue(const JobLog& log) : log_(log) {}

DownloadQueue::~DownloadQueue() {
  for (Job& job : waiting_)
    if (!job.part.empty()) ::unlink(job.part.c_str());
}

std::optional<std::string> DownloadQueue::preparePart(const std::string& folder) {
  static std::atomic<unsigned> serial{0};
  if (!forceDirectories(folder)) return std::nullopt;
  removeStaleParts(folder);
  std::string part = joinPath(
      folder, ".download-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part");
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return part;
}

void DownloadQueue::add(Job job) {
  waiting_.push_back(std::move(job));
  if (stopping_)
    stop();
  else
    schedule();
}

void DownloadQueue::schedule() {
  // Never started from inside the caller: the caller may be a request being
  // answered, or a download that is just ending.
  QMetaObject::invokeMethod(
      &context_, [this] { runNext(); }, Qt::QueuedConnection);
}

void DownloadQueue::stop() {
  stopping_ = true;
  std::deque<Job> dropped;
  dropped.swap(waiting_);
  for (Job& job : dropped) {
    if (!job.part.empty()) ::unlink(job.part.c_str());
    log_.write("cancelled", job.url, joinPath(job.target.folder, job.target.name), "");
    if (job.finished) job.finished(Outcome::Cancelled);
  }
  if (current_ && current_->State() != httpAborting) current_->Abort();
}

void DownloadQueue::runNext() {
  // The client turns the event loop while it downloads, so this may be
  // called again meanwhile: one download at a time.
  if (running_ || waiting_.empty()) return;
  running_ = true;
  Job job = std::move(waiting_.front());
  waiting_.pop_front();
  std::string file = joinPath(job.target.folder, job.target.name), detail;
  Outcome outcome = download(job, file, detail);
  static const char* const events[] = {"done", "failed", "cancelled"};
  log_.write(events[static_cast<int>(outcome)], job.url, file, detail);
  running_ = false;
  if (job.finished) job.finished(outcome);
  schedule();
}

DownloadQueue::Outcome DownloadQueue::download(Job& job, std::string& file, std::string& detail) {
  if (job.part.empty()) {
    auto part = preparePart(job.target.folder);
    if (!part) {
      detail = "Cannot create file " + file;
      return Outcome::Failed;
    }
    job.part = *part;
  }
  std::int64_t bytes = 0;
  try {
    THttpCli http;
    FileSink sink(job.part);
    http.URL = job.url;
    http.RcvdStream = &sink;
    current_ = &http;
    struct Forget {
      THttpCli*& p;
      ~Forget() { p = nullptr; }
    } forget{current_};
    http.Get();
    sink.close();
    bytes = sink.size();
  } catch (const EHttpException& e) {
    ::unlink(job.part.c_str());
    if (stopping_) return Outcome::Cancelled;
    detail = std::to_string(e.ErrorCode) + " " + e.message();
    return Outcome::Failed;
  } catch (const std::exception& e) {
    ::unlink(job.part.c_str());
    if (stopping_) return Outcome::Cancelled;
    detail = e.what();
    return Outcome::Failed;
  }
  std::string placed = place(job);
  if (placed.empty()) {
    ::unlink(job.part.c_str());
    detail = "Cannot create file " + file;
    return Outcome::Failed;
  }
  file = placed;
  detail = std::to_string(bytes) + " bytes";
  return Outcome::Done;
}

}  // namespace sifterly::managers
