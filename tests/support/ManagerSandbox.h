#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Loopback.h"
#include "support/TempDir.h"

namespace sifterly::test {

// A user of its own for a test of the download managers: HOME,
// XDG_CONFIG_HOME (the registry), XDG_DATA_HOME (the managers' logs and
// Duplon's queue) and XDG_RUNTIME_DIR (the conversation sockets) all point
// into one TempDir while the object lives, and no session bus is known (no
// notification reaches the desktop of whoever runs the tests). Harvex is run
// from a copy in that folder, so that a HARVEX.INI a test puts beside it is
// this test's own. Every manager of the sandbox is asked to end when it goes, and
// waited for.
class ManagerSandbox {
 public:
  ManagerSandbox();
  ~ManagerSandbox();
  ManagerSandbox(const ManagerSandbox&) = delete;
  ManagerSandbox& operator=(const ManagerSandbox&) = delete;

  const TempDir& dir() const { return dir_; }
  // The sandbox's copy of harvex, and the built duplon.
  const std::string& harvex() const { return harvex_; }
  static std::string duplon();
  // The user's download folder, and the managers' default folders in it.
  std::string downloads() const { return dir_.file("home/Downloads"); }

  // Runs a manager program with args to its end; its exit status.
  int run(const std::string& program, const std::vector<std::string>& args);
  bool registerHarvex() { return run(harvex_, {"--register"}) == 0; }
  bool registerDuplon() { return run(duplon(), {"--register"}) == 0; }
  // Starts harvex as a child of the test and waits until it takes jobs.
  bool startHarvex();
  // Asks the running managers to end and waits for them.
  void quitManagers();
  // True while a manager serves the service.
  static bool serving(const std::string& service);
  // Hands the running Harvex one job the way any sender does; its answer.
  static std::optional<std::string> sendHarvexJob(const std::string& item);

  // One line of a job log.
  struct LogLine {
    std::string event, url, file, detail;
  };
  std::vector<LogLine> log(const std::string& manager) const;
  // Waits (up to a generous limit) until the log of manager holds count
  // lines of event for url, and returns the lines of event for url then.
  std::vector<LogLine> waitForLog(const std::string& manager, const std::string& event,
                                  const std::string& url, std::size_t count = 1) const;

 private:
  TempDir dir_;
  ScopedEnv home_, config_, data_, runtime_, bus_;
  std::string harvex_;
  std::unique_ptr<ChildProcess> harvexChild_;
};

}  // namespace sifterly::test
