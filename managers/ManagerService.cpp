/*
 * Runs a manager's conversation service on the Qt event loop. The DdeServer accepts only the
 * System topic and the job topic, and answer passes job requests to the job handler while
 * answering Pid, Status and Quit itself. SIGTERM, SIGINT and SIGHUP write a byte to a socket pair
 * that the loop watches, which leads into the same quit path. requestQuit runs onQuit once, queued
 * behind the current request.
 */
#include "managers/ManagerService.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMetaObject>
#include <QSocketNotifier>
#include <cerrno>

#include "core/base/Text.h"
#include "managers/Registration.h"

namespace sifterly::managers {

namespace {

// The signal handler's way onto the event loop: a byte on a socket.
int signalPipe[2] = {-1, -1};

// A nonblocking send, so a full socket drops the byte instead of blocking the handler; errno is
// restored for the interrupted code.
void onSignal(int) {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = ::send(signalPipe[1], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
  errno = saved;
}

}  // namespace

ManagerService::ManagerService(const std::string& service, std::string jobTopic, JobHandler onJob,
                               std::function<void()> onQuit)
    : jobTopic_(std::move(jobTopic)),
      onJob_(std::move(onJob)),
      onQuit_(std::move(onQuit)),
      server_(
          service,
          [this](const std::string& topic) {
            // Topics match without regard to case; with an empty job topic only System is
            // accepted.
            return equalsIgnoreCase(topic, kSystemTopic) ||
                   (!jobTopic_.empty() && equalsIgnoreCase(topic, jobTopic_));
          },
          [this](const std::string& topic, const std::string& item, uint32_t format) {
            return answer(topic, item, format);
          }) {}

ManagerService::~ManagerService() = default;

bool ManagerService::start() {
  // When another manager holds the service, start returns before watching requests or signals.
  if (!server_.registerService()) return false;
  requests_ = std::make_unique<QSocketNotifier>(server_.pollFd(), QSocketNotifier::Read);
  QObject::connect(requests_.get(), &QSocketNotifier::activated, &context_,
                   [this] { server_.processEvents(); });
  // The socket pair and handlers are set up once per process; a later ManagerService reuses them.
  if (signalPipe[0] < 0 &&
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets slow system calls interrupted by these signals resume.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
      ::sigaction(sig, &action, nullptr);
  }
  if (signalPipe[0] >= 0) {
    signals_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(signals_.get(), &QSocketNotifier::activated, &context_, [this] {
      char buffer[16];
      // Every pending byte is drained, so several signals lead to one requestQuit call, and
      // repeats are ignored there anyway.
      while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
      }
      requestQuit();
    });
  }
  return true;
}

std::optional<std::string> ManagerService::answer(const std::string& topic, const std::string& item,
                                                  uint32_t format) {
  // Any topic other than System is the job topic, since the server accepts no others.
  if (!equalsIgnoreCase(topic, kSystemTopic)) return onJob_(item, format);
  if (equalsIgnoreCase(item, "Pid")) return std::to_string(::getpid());
  // Without setStatus, "Status" falls through to nullopt like an unknown item.
  if (equalsIgnoreCase(item, "Status") && status_) return status_();
  if (equalsIgnoreCase(item, "Quit")) {
    requestQuit();
    return std::string();
  }
  return std::nullopt;
}

void ManagerService::requestQuit() {
  // quitting_ turns a second Quit request or signal into a no-op.
  if (quitting_) return;
  quitting_ = true;
  // Later, so that the answer to this request goes out first.
  QMetaObject::invokeMethod(
      &context_, [this] { onQuit_(); }, Qt::QueuedConnection);
}

}  // namespace sifterly::managers
