#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/DdeServer.h"

class QSocketNotifier;

namespace sifterly::managers {

// A manager's conversation service on the Qt event loop: jobs on its job
// topic (when it has one), and the "System" topic, where "Pid" answers the
// process id, "Status" the state of the queue and "Quit" ends the manager. SIGTERM, SIGINT and
// SIGHUP end it the same way.
class ManagerService {
 public:
  using JobHandler =
      std::function<std::optional<std::string>(const std::string& item, uint32_t format)>;

  // onQuit runs on the event loop, never inside a request.
  ManagerService(const std::string& service, std::string jobTopic, JobHandler onJob,
                 std::function<void()> onQuit);
  ~ManagerService();
  ManagerService(const ManagerService&) = delete;
  ManagerService& operator=(const ManagerService&) = delete;

  // Makes the service reachable and starts watching the signals. False when
  // another manager of the service runs.
  bool start();
  // What "Status" answers.
  void setStatus(std::function<std::string()> status) { status_ = std::move(status); }

 private:
  std::optional<std::string> answer(const std::string& topic, const std::string& item,
                                    uint32_t format);
  void requestQuit();

  std::string jobTopic_;
  JobHandler onJob_;
  std::function<void()> onQuit_;
  std::function<std::string()> status_;
  DdeServer server_;
  QObject context_;
  std::unique_ptr<QSocketNotifier> requests_;
  std::unique_ptr<QSocketNotifier> signals_;
  bool quitting_ = false;
};

}  // namespace sifterly::managers
