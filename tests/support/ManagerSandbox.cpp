/*
 * Sets up a private user environment for download-manager tests and drives the managers inside it.
 * The constructor points the user folders into a temporary directory and copies the harvex program
 * there. run, startHarvex and sendHarvexJob start programs or talk to them over DDE, and log and
 * waitForLog read the tab-separated job logs under the data folder. quitManagers, also called by
 * the destructor, sends --quit to each manager still serving and then reaps the harvex child.
 */
#include "support/ManagerSandbox.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "core/platform/DdeClient.h"

namespace sifterly::test {

namespace {

std::string made(const std::string& path, mode_t mode) {
  std::filesystem::create_directories(path);
  ::chmod(path.c_str(), mode);
  return path;
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  // An empty text gives no parts, and a trailing separator adds no empty part.
  while (std::getline(in, part, sep))
    parts.push_back(part);
  return parts;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is checked before the deadline, so a condition that is already true returns at
  // once.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

ManagerSandbox::ManagerSandbox()
    : home_("HOME", made(dir_.file("home"), 0700)),
      config_("XDG_CONFIG_HOME", made(dir_.file("config"), 0700)),
      data_("XDG_DATA_HOME", made(dir_.file("data"), 0700)),
      runtime_("XDG_RUNTIME_DIR", made(dir_.file("run"), 0700)),
      bus_("DBUS_SESSION_BUS_ADDRESS", "") {
  harvex_ = made(dir_.file("harvex-bin"), 0755) + "/harvex";
  std::filesystem::copy_file(HARVEX_PROGRAM, harvex_);
}

ManagerSandbox::~ManagerSandbox() {
  quitManagers();
}

std::string ManagerSandbox::duplon() {
  return DUPLON_PROGRAM;
}

int ManagerSandbox::run(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess child(argv, dir_.file("programs.out"));
  // Output of every program run in the sandbox is appended to one programs.out; after 30 seconds
  // the program is stopped and -1 returned.
  return child.wait(30000);
}

bool ManagerSandbox::startHarvex() {
  harvexChild_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{harvex_}, dir_.file("programs.out"));
  // Harvex counts as taking jobs once its DDE System topic accepts a conversation.
  return waitUntil([] { return serving("Harvex"); }, 30000);
}

std::optional<std::string> ManagerSandbox::sendHarvexJob(const std::string& item) {
  DdeClient client;
  auto conversation = client.connect("Harvex", "WWW_OpenURL");
  // nullopt when no Harvex answers on the WWW_OpenURL topic.
  if (!conversation) return std::nullopt;
  return conversation->request(item, CF_TEXT, 10000);
}

bool ManagerSandbox::serving(const std::string& service) {
  DdeClient client;
  return client.connect(service, "System") != nullptr;
}

void ManagerSandbox::quitManagers() {
  // --quit reaches a manager however it was started (by the test, or by a
  // send), and returns once it has ended.
  for (const std::string& program : {harvex_, duplon()})
    if (serving(program == harvex_ ? "Harvex" : "Duplon")) run(program, {"--quit"});
  // The child has usually ended on --quit above; wait reaps it, or stops it after 10 seconds.
  if (harvexChild_) harvexChild_->wait(10000);
  harvexChild_.reset();
}

std::vector<ManagerSandbox::LogLine> ManagerSandbox::log(const std::string& manager) const {
  std::vector<LogLine> lines;
  for (const std::string& line :
       split(readFile(dir_.file("data/" + manager + "/jobs.log")), '\n')) {
    std::vector<std::string> f = split(line, '\t');
    // Short lines, an empty one included, are padded with empty fields; the first field is not
    // kept in a LogLine.
    f.resize(5);
    lines.push_back({f[1], f[2], f[3], f[4]});
  }
  return lines;
}

std::vector<ManagerSandbox::LogLine> ManagerSandbox::waitForLog(const std::string& manager,
                                                                const std::string& event,
                                                                const std::string& url,
                                                                std::size_t count) const {
  std::vector<LogLine> found;
  waitUntil(
      [&] {
        // The whole log is reread on each poll, so found holds only lines from the latest read;
        // after the 30 s limit it is returned even with fewer than count lines.
        found.clear();
        for (const LogLine& l : log(manager))
          if (l.event == event && l.url == url) found.push_back(l);
        return found.size() >= count;
      },
      30000);
  return found;
}

}  // namespace sifterly::test
