// duplon: the Duplon stand-in. Its component library (iduplon.so) puts each
// job into the queue folder and starts this program when it does not run;
// the program takes the jobs from the folder in the order they came and
// downloads them one after another. A job stays in the folder until it is
// done or has failed, so jobs left by a program that ended are taken at its
// next start.
#include <unistd.h>

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/base/FileLock.h"
#include "core/base/Files.h"
#include "core/platform/Process.h"
#include "core/platform/SystemPaths.h"
#include "managers/DesktopNotifier.h"
#include "managers/DownloadQueue.h"
#include "managers/DuplonJob.h"
#include "managers/JobLog.h"
#include "managers/JobNames.h"
#include "managers/ManagerFiles.h"
#include "managers/ManagerMain.h"
#include "managers/ManagerService.h"
#include "managers/Registration.h"

using namespace sifterly;
using namespace sifterly::managers;

namespace {

int serve(int& argc, char** argv) {
  QCoreApplication app(argc, argv);
  // One program per queue: the lock says to the library that one runs.
  FileLock running(duplonLockPath());
  if (!running.tryLock()) {
    // Only a user who started it by hand is told; a sender needs no word.
    if (!std::getenv(Process::kReadyVariable)) std::fprintf(stderr, "duplon: already running\n");
    Process::signalReady();
    return 0;
  }
  JobLog log(jobLogPath("duplon"));
  DownloadQueue queue(log);
  DesktopNotifier notifier("Duplon");
  notifier.watch(queue);
  std::set<std::string> taken;  // job files in the download queue

  auto scan = [&] {
    for (const std::string& path : queuedDuplonJobs()) {
      if (!taken.insert(path).second) continue;
      auto text = readWholeFile(path);
      auto job = text ? parseDuplonJob(*text) : std::nullopt;
      if (!job || !fetchableUrl(job->url)) {
        log.write("failed", job ? job->url : std::string(), "", "not a job: " + path);
        ::unlink(path.c_str());
        taken.erase(path);
        continue;
      }
      DownloadQueue::Job download;
      download.url = job->url;
      download.target = duplonTargetOf(*job);
      download.finished = [path, &taken](DownloadQueue::Outcome outcome) {
        // A cancelled job stays queued for the next start.
        if (outcome != DownloadQueue::Outcome::Cancelled) ::unlink(path.c_str());
        taken.erase(path);
      };
      queue.add(std::move(download));
    }
  };

  QFileSystemWatcher watcher({QString::fromStdString(duplonQueueDir())});
  QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] { scan(); });
  ManagerService service(kDuplonService, "", nullptr, [&] {
    queue.stop();
    QCoreApplication::quit();
  });
  service.setStatus([&queue] { return queue.statusText(); });
  // The lock makes this the only program of the queue; without the service
  // it still works, only --quit cannot reach it (a signal still can).
  if (!service.start()) std::fprintf(stderr, "duplon: cannot offer the service Duplon\n");
  scan();
  Process::signalReady();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  ManagerProgram program;
  program.name = "duplon";
  program.service = kDuplonService;
  program.summary =
      "The Duplon download manager stand-in: takes URLs from Sifterly through its component\n"
      "library " +
      std::string(kDuplonLibraryName) + " and downloads them.";
  program.registered = [] { return duplonRegistered(); };
  program.registerProgram = [] {
    std::string self = programFilePath();
    return registerDuplon(self, extractFilePath(self) + kDuplonLibraryName);
  };
  program.serve = serve;
  return managerMain(argc, argv, program);
}
