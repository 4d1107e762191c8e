/*
 * Reads and stores Duplon jobs. parseDuplonJob collects the known Name=value lines, and
 * duplonTargetOf turns those fields into a download target based on Duplon's folder. The queue is
 * a private folder of job files: enqueueDuplonJob writes each job atomically under a name made
 * from the time, the PID and a counter, and queuedDuplonJobs lists the files sorted, so they come
 * back in the order they were written. duplonLockPath names the lock that a running program holds.
 */
#include "managers/DuplonJob.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "core/base/AtomicFile.h"
#include "core/base/LineList.h"
#include "core/base/Text.h"
#include "managers/ManagerFiles.h"
#include "managers/Registration.h"

namespace sifterly::managers {

std::optional<DuplonJob> parseDuplonJob(std::string_view text) {
  DuplonJob job;
  bool hasUrl = false;
  forEachLine(text, [&](std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view name = line.substr(0, eq), value = line.substr(eq + 1);
    if (equalsIgnoreCase(name, "SaveAs")) {
      job.saveAs = value;
    } else if (equalsIgnoreCase(name, "StoreIn")) {
      job.storeIn = value;
    } else if (equalsIgnoreCase(name, "Info")) {
      job.info = value;
    } else if (equalsIgnoreCase(name, "URL")) {
      job.url = value;
      hasUrl = true;
    }
  });
  // A URL line, even with an empty value, makes a job; whether the URL can be fetched is left to
  // the caller.
  if (!hasUrl) return std::nullopt;
  return job;
}

JobTarget duplonTargetOf(const DuplonJob& job) {
  std::string folder = duplonDownloadFolder();
  std::string base = job.storeIn.empty() ? folder : job.storeIn;
  // Without SaveAs, the folder with a trailing "/" carries no file name, so jobTarget takes the
  // name from the URL.
  std::string file = job.saveAs.empty() ? withoutSeparator(base) + "/" : joinPath(base, job.saveAs);
  return jobTarget(file, folder, job.url);
}

std::string duplonQueueDir() {
  std::string dir = managerDataDir("duplon") + "/queue";
  makePrivateFolder(dir);
  return dir;
}

std::string enqueueDuplonJob(std::string_view text) {
  static std::atomic<unsigned> serial{0};
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  char name[80];
  // Fixed, zero-padded widths (20-digit microseconds, 10-digit PID, 6-digit counter) make plain
  // string order follow time first, then PID, then counter.
  std::snprintf(name, sizeof name, "%020lld-%010d-%06u.job", static_cast<long long>(micros),
                static_cast<int>(::getpid()), serial++ % 1000000);
  std::string path = duplonQueueDir() + "/" + name;
  // Empty when the write fails.
  return AtomicFile::writeWhole(path, text) ? path : std::string();
}

std::vector<std::string> queuedDuplonJobs() {
  std::vector<std::string> jobs;
  std::string dir = duplonQueueDir();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return jobs;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // Files still being written carry a temporary name that begins with ".".
    if (name.empty() || name[0] == '.' || !endsWith(name, ".job")) continue;
    jobs.push_back(dir + "/" + name);
  }
  ::closedir(d);
  // The padded time prefix makes this lexical sort the order of arrival.
  std::sort(jobs.begin(), jobs.end());
  return jobs;
}

std::string duplonLockPath() {
  return managerDataDir("duplon") + "/duplon.lock";
}

}  // namespace sifterly::managers
