// harvex: the Harvex stand-in. Takes jobs by conversation (service "Harvex",
// topic "WWW_OpenURL"), one URL per request, and downloads them one after
// another. The answer to a job is an empty text when the job is taken, and
// a short error text when it cannot be: a URL it cannot fetch, a file it
// cannot create.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "core/base/Files.h"
#include "core/platform/DdeClient.h"
#include "core/platform/DdeWire.h"
#include "core/platform/Process.h"
#include "core/platform/SystemPaths.h"
#include "managers/DesktopNotifier.h"
#include "managers/DownloadQueue.h"
#include "managers/HarvexItem.h"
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
  const std::string self = programFilePath();
  JobLog log(jobLogPath("harvex"));
  DownloadQueue queue(log);
  DesktopNotifier notifier("Harvex");
  notifier.watch(queue);
  bool closing = false;

  auto takeJob = [&](const std::string& itemText, uint32_t format) -> std::optional<std::string> {
    if (format != CF_TEXT) return std::string("Only text requests are understood");
    if (closing) return std::string("Harvex is closing");
    auto item = parseHarvexItem(itemText);
    if (!item) {
      log.write("refused", itemText, "", "not a job");
      return "Not a job: " + itemText;
    }
    if (!fetchableUrl(item->url)) {
      log.write("refused", item->url, item->fileName, "not an http URL");
      return "Cannot fetch " + item->url;
    }
    DownloadQueue::Job job;
    job.url = item->url;
    job.target = jobTarget(item->fileName, harvexDownloadFolder(self), item->url);
    std::string file = joinPath(job.target.folder, job.target.name);
    auto part = DownloadQueue::preparePart(job.target.folder);
    if (!part) {
      log.write("refused", job.url, file, "cannot create the file");
      return "Cannot create file " + file;
    }
    job.part = *part;
    log.write("queued", job.url, file, "");
    queue.add(std::move(job));
    return std::string();
  };
  ManagerService service(kHarvexService, kHarvexJobTopic, takeJob, [&] {
    closing = true;
    queue.stop();
    QCoreApplication::quit();
  });
  service.setStatus([&queue] { return queue.statusText(); });
  if (!service.start()) {
    if (dde::socketFolder().empty()) {
      // Not another Harvex: no private folder for the service's socket.
      std::fprintf(stderr, "harvex: no private runtime folder for its service\n");
      Process::signalReady();
      return 1;
    }
    // Whoever started this one talks to the one that runs; only a user who
    // started it by hand is told.
    if (!std::getenv(Process::kReadyVariable)) std::fprintf(stderr, "harvex: already running\n");
    Process::signalReady();
    return 0;
  }
  Process::signalReady();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  ManagerProgram program;
  program.name = "harvex";
  program.service = kHarvexService;
  program.summary =
      "The Harvex download manager stand-in: takes URLs from Sifterly and downloads them.";
  program.registered = [] { return harvexRegistered(); };
  program.registerProgram = [] { return registerHarvex(programFilePath()); };
  program.serve = serve;
  return managerMain(argc, argv, program);
}
