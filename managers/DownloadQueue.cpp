/*
 * Runs queued downloads one at a time. add appends a job and posts runNext to the event loop;
 * runNext takes the front job, runs download, logs and remembers the outcome, fires the callbacks
 * and posts itself again. download writes into a partial file, and place renames that file to the
 * target or to a numbered name without replacing anything. stop sets a flag that stays set,
 * cancels everything waiting and aborts the running client, whose exception download then reports
 * as Cancelled. finished_ keeps the recent outcomes for statusText.
 */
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
#include "core/base/Text.h"
#include "managers/JobNames.h"
#include "net/HttpCli.h"

namespace sifterly::managers {

namespace {

// Renames part to path unless a file of that name exists; false with errno
// EEXIST when one does.
bool renameNoReplace(const std::string& part, const std::string& path) {
  // With RENAME_NOREPLACE the existence check and the rename are one step in the kernel.
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // EINVAL or ENOSYS means the flag is not supported; any other error, EEXIST included, is passed
  // up with its errno.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the check and the rename are two steps.
  if (fileExists(path) || directoryExists(path)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(part.c_str(), path.c_str()) == 0;
}

// Moves a complete download to its name, or to the first numbered name that
// no file has; the name it got, or empty.
std::string place(const DownloadQueue::Job& job) {
  // n = 0 is the plain name, then numbered names up to 9999. Any error other than EEXIST, such as
  // a missing folder, ends the search, since another number would not help.
  for (int n = 0; n < 10000; ++n) {
    std::string path = joinPath(job.target.folder, numberedFileName(job.target.name, n));
    if (renameNoReplace(job.part, path)) return path;
    if (errno != EEXIST) break;
  }
  return {};
}

// Whether the failure is the server's answer: the last status line read
// gives the code and the reason the request ended with.
bool serverAnswered(const THttpCli& http) {
  const std::vector<std::string>& header = http.RcvdHeader();
  // Walks the header lines from the last, so that after redirects only the latest "HTTP/1.x "
  // status line counts.
  for (auto it = header.rbegin(); it != header.rend(); ++it) {
    if (it->compare(0, 9, "HTTP/1.0 ") != 0 && it->compare(0, 9, "HTTP/1.1 ") != 0) continue;
    std::string reason = it->size() > 13 ? it->substr(13) : std::string();
    // "HTTP/1.1 404 Not Found" gives the code "404" from offset 9 and the reason "Not Found" from
    // offset 13; both must match what the client reports.
    return it->substr(9, 3) == std::to_string(http.StatusCode()) && reason == http.ReasonPhrase();
  }
  return false;
}

// remember drops the oldest outcome once more than this many are kept.
constexpr std::size_t kFinishedKept = 50;

// Removes the partial files ".download-PID-N.part" in folder whose program
// is gone: a manager killed during a download leaves its file behind, and
// nobody else would ever take it away.
void removeStaleParts(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const std::string prefix = ".download-";
  while (dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    // The shortest accepted name, ".download-1-0.part", has exactly 8 characters after the prefix.
    if (name.substr(0, prefix.size()) != prefix || name.size() < prefix.size() + 8 ||
        name.substr(name.size() - 5) != ".part")
      continue;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    // The PID must have 1 to 9 digits, so pid * 10 + digit cannot overflow a 32-bit pid_t.
    if (dash == 0 || dash == std::string_view::npos || dash > 9) continue;
    pid_t pid = 0;
    bool digits = true;
    for (char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9';
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid == ::getpid()) continue;
    // Signal 0 only probes the process. Only ESRCH proves the owner is gone; EPERM means it lives
    // under another user, so its file is kept.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

// Server: (404, "Not Found") gives "HTTP 404 Not Found". Client: "can't connect: Connection
// refused (Error #10061)" loses its 15-character prefix and its error number, and its first letter
// is lowered, giving "connection refused".
std::string failureReason(int statusCode, const std::string& reason, bool fromServer) {
  if (fromServer)
    return "HTTP " + std::to_string(statusCode) + (reason.empty() ? "" : " " + reason);
  if (reason == "can't resolve hostname to IP address") return "host name not found";
  std::string text = reason;
  if (startsWith(text, "can't connect: ")) text.erase(0, 15);
  // "Connection refused (Error #10061)": the words, not the number.
  if (std::size_t n = text.rfind(" (Error #"); n != std::string::npos && endsWith(text, ")"))
    text.erase(n);
  if (!text.empty()) text[0] = lowerAscii(text[0]);
  return text;
}

DownloadQueue::DownloadQueue(const JobLog& log, FetchLimits limits) : log_(log), limits_(limits) {}

// Waiting jobs may hold a partial file made beforehand; it is removed so no empty part is left
// behind.
DownloadQueue::~DownloadQueue() {
  for (Job& job : waiting_)
    if (!job.part.empty()) ::unlink(job.part.c_str());
}

std::optional<std::string> DownloadQueue::preparePart(const std::string& folder) {
  // The counter is shared by every queue in the process. Together with the PID it keeps names
  // distinct, and O_EXCL refuses any name that already exists.
  static std::atomic<unsigned> serial{0};
  if (!forceDirectories(folder)) return std::nullopt;
  removeStaleParts(folder);
  std::string part = joinPath(
      folder, ".download-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part");
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // The empty file only reserves the name; download later writes to it by path through FileSink.
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return part;
}

void DownloadQueue::add(Job job) {
  waiting_.push_back(std::move(job));
  // After stop, each new job is cancelled at once through stop, so its finished callback and the
  // log entry still happen.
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
  // Swapping empties waiting_ before any callback runs, so a callback that calls add, and through
  // it stop again, never touches the deque being walked.
  dropped.swap(waiting_);
  for (Job& job : dropped) {
    if (!job.part.empty()) ::unlink(job.part.c_str());
    const std::string file = joinPath(job.target.folder, job.target.name);
    log_.write("cancelled", job.url, file, "");
    remember(Outcome::Cancelled, job.url, file, "");
    if (job.finished) job.finished(Outcome::Cancelled);
  }
  // Aborting makes Get throw, and download, seeing stopping_, reports Cancelled. A client already
  // aborting is not aborted twice.
  if (current_ && current_->State() != httpAborting) current_->Abort();
}

void DownloadQueue::runNext() {
  // The client turns the event loop while it downloads, so this may be
  // called again meanwhile: one download at a time.
  if (running_ || waiting_.empty()) return;
  // Set before download turns the event loop, so runNext calls posted meanwhile return at once.
  running_ = true;
  Job job = std::move(waiting_.front());
  waiting_.pop_front();
  std::string file = joinPath(job.target.folder, job.target.name), detail;
  runningUrl_ = job.url;
  runningFile_ = file;
  Outcome outcome = download(job, file, detail);
  // Indexed by Outcome's order: Done, Failed, Cancelled.
  static const char* const events[] = {"done", "failed", "cancelled"};
  log_.write(events[static_cast<int>(outcome)], job.url, file, detail);
  remember(outcome, job.url, file, detail);
  // Cleared before the callbacks, so size() and statusText called from them no longer count this
  // job.
  running_ = false;
  if (job.finished) job.finished(outcome);
  if (outcome == Outcome::Failed && onFailed) onFailed(job.url, detail);
  if (outcome == Outcome::Done) ++doneSinceIdle_;
  if (outcome == Outcome::Failed) ++failedSinceIdle_;
  // onIdle fires only when the queue has drained after at least one done or failed job; cancelled
  // jobs do not count, and nothing fires once stopping.
  if (waiting_.empty() && !stopping_ && (doneSinceIdle_ > 0 || failedSinceIdle_ > 0)) {
    if (onIdle) onIdle(doneSinceIdle_, failedSinceIdle_);
    doneSinceIdle_ = failedSinceIdle_ = 0;
  }
  // Always posted again; runNext returns at once when nothing waits.
  schedule();
}

void DownloadQueue::remember(Outcome outcome, const std::string& url, const std::string& file,
                             const std::string& detail) {
  finished_.push_back({outcome, url, file, detail});
  if (finished_.size() > kFinishedKept) finished_.pop_front();
}

std::string DownloadQueue::statusText() const {
  static const char* const events[] = {"done", "failed", "cancelled"};
  std::string out;
  auto line = [&out](std::string_view event, const std::string& url, const std::string& file,
                     const std::string& detail) {
    out.append(event);
    for (const std::string* field : {&url, &file, &detail})
      out.append("\t").append(JobLog::escape(*field));
    out += '\n';
  };
  // Lines come in this order: finished jobs oldest first, then the running job, then the waiting
  // ones.
  for (const Finished& f : finished_)
    line(events[static_cast<int>(f.outcome)], f.url, f.file, f.detail);
  if (running_) {
    std::string detail = "0 bytes so far";
    if (current_) {
      // For example, "5120 of 20480 bytes so far", or "5120 bytes so far" when the length is not
      // known.
      detail = std::to_string(current_->RcvdCount());
      if (current_->ContentLength() > 0)
        detail += " of " + std::to_string(current_->ContentLength());
      detail += " bytes so far";
    }
    line("running", runningUrl_, runningFile_, detail);
  }
  for (const Job& job : waiting_)
    line("waiting", job.url, joinPath(job.target.folder, job.target.name), "");
  return out.empty() ? "The queue is empty\n" : out;
}

DownloadQueue::Outcome DownloadQueue::download(Job& job, std::string& file, std::string& detail) {
  // Jobs made without preparePart get their partial file here, in the target folder; if it cannot
  // be made, the job fails with the target path in detail.
  if (job.part.empty()) {
    auto part = preparePart(job.target.folder);
    if (!part) {
      detail = "Cannot create file " + file;
      return Outcome::Failed;
    }
    job.part = *part;
  }
  std::int64_t bytes = 0;
  THttpCli http;
  try {
    FileSink sink(job.part);
    http.URL = job.url;
    http.RcvdStream = &sink;
    ApplyFetchLimits(http, limits_);
    current_ = &http;
    // Resets current_ to null however the try block is left, so stop and statusText never reach a
    // client that has finished.
    struct Forget {
      THttpCli*& p;
      ~Forget() { p = nullptr; }
    } forget{current_};
    http.Get();
    sink.close();
    bytes = sink.size();
  } catch (const EHttpException& e) {
    ::unlink(job.part.c_str());
    // While stopping, the exception comes from the abort and counts as a cancellation. The partial
    // file is already removed.
    if (stopping_) return Outcome::Cancelled;
    // serverAnswered tells an HTTP status error apart from the client's own error, and
    // failureReason words each kind differently.
    detail = failureReason(e.ErrorCode, e.message(), serverAnswered(http));
    return Outcome::Failed;
  } catch (const std::exception& e) {
    ::unlink(job.part.c_str());
    if (stopping_) return Outcome::Cancelled;
    detail = e.what();
    return Outcome::Failed;
  }
  // Empty when no free name was found or the rename failed.
  std::string placed = place(job);
  if (placed.empty()) {
    ::unlink(job.part.c_str());
    detail = "Cannot create file " + file;
    return Outcome::Failed;
  }
  detail = std::to_string(bytes) + " bytes";
  // Gives, for example, "1234 bytes; a.zip exists, saved as a(1).zip".
  if (placed != file)
    detail += "; " + job.target.name + " exists, saved as " + extractFileName(placed);
  // The log and the status then show the path the file really has.
  file = placed;
  return Outcome::Done;
}

}  // namespace sifterly::managers
