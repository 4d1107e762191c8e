// The download managers against servers and users that do not play along:
// short bodies, redirect loops, refused connections, a second user of the
// same program, a file that exists already, a flood of connections and a
// runtime folder taken by somebody else.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/platform/DdeClient.h"
#include "core/platform/DdeWire.h"
#include "managers/DownloadQueue.h"
#include "managers/Registration.h"
#include "support/ManagerSandbox.h"
#include "support/PythonHttpServer.h"
#include "support/ScriptedServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

std::optional<std::string> sendJob(const std::string& item) {
  return ManagerSandbox::sendHarvexJob(item);
}

// Builds the item text sendJob takes, e.g. quoted("u", "f") gives "u","f" with each part in double
// quotes, and just "u" when file is empty.
std::string quoted(const std::string& url, const std::string& file = "") {
  return "\"" + url + "\"" + (file.empty() ? "" : ",\"" + file + "\"");
}

// Polls done every 20 ms. It returns false only once the deadline has passed with done still
// false, and done is checked before the first sleep.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The standard output of a manager program run with args.
std::string output(ManagerSandbox& sandbox, const std::string& program,
                   const std::vector<std::string>& args, int* status = nullptr) {
  // Removes the previous log first, so the text that is read back comes only from this run; the
  // status is the child's exit value from a wait of up to 30 s.
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string log = sandbox.dir().file("output.txt");
  std::filesystem::remove(log);
  ChildProcess child(argv, log);
  int s = child.wait(30000);
  if (status) *status = s;
  return readFile(log);
}

// A session bus of the test's own with a notification service that writes
// what it is shown to a file.
struct NotificationBus {
  // Members are initialised in declaration order: the folder, then the bus address inside it, then
  // the daemon on that address, then the environment variable that points later children at this
  // bus. The service is started only in start().
  TempDir dir;
  std::string address = "unix:path=" + dir.file("bus");
  ChildProcess daemon{{"dbus-daemon", "--session", "--nofork", "--address=" + address}};
  ScopedEnv env{"DBUS_SESSION_BUS_ADDRESS", address};
  std::unique_ptr<ChildProcess> service;

  bool start() {
    // The daemon creates its socket file once it listens; without this wait the service could
    // start before there is a bus to join.
    if (!waitFor([this] { return std::filesystem::exists(dir.file("bus")); }, 10000)) return false;
    service = std::make_unique<ChildProcess>(
        std::vector<std::string>{FAKE_NOTIFICATIONS, dir.file("shown")}, dir.file("service.out"));
    // Owned once dbus-send can reach it.
    return waitFor(
        [this] {
          // A full Notify call with every argument of its signature; dbus-send exits 0 only once
          // some process owns the notification name and replies.
          ChildProcess probe(
              {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
               "/org/freedesktop/Notifications", "org.freedesktop.Notifications.Notify",
               "string:probe", "uint32:0", "string:", "string:probe",
               "string:", "array:string:", "dict:string:string:", "int32:-1"},
              dir.file("probe.out"));
          return probe.wait(5000) == 0;
        },
        10000);
  }
  std::string shown() const { return readFile(dir.file("shown")); }
};

}  // namespace

TEST(ManagerJobs, FailuresAreLoggedWithTheirRealReasonAndNoFileIsLeft) {
  ManagerSandbox sandbox;
  NotificationBus bus;
  ASSERT_TRUE(bus.start());
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc");
  // Twenty-one redirects, each back to /loop, feed the loop case until the manager gives up. The
  // 200 answer promises 10 bytes but sends 3, and the 404 follows.
  for (int i = 0; i < 21; ++i)
    server.respond("HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n");
  server.respond("HTTP/1.1 404 Not Found\r\n\r\n");
  int refusedPort;
  {
    // The server is destroyed at the end of this block, so its port is left with no listener and
    // connecting to it is refused.
    ScriptedServer gone;
    refusedPort = gone.port();
  }
  const std::string folder = sandbox.dir().file("dl");
  struct Case {
    std::string url, reason;
  };
  const Case cases[] = {
      {server.url("/short.bin"), "connection closed after 3 of 10 bytes"},
      {server.url("/loop"), "too many redirects"},
      {server.url("/missing.bin"), "HTTP 404 Not Found"},
      {"http://127.0.0.1:" + std::to_string(refusedPort) + "/refused.bin", "connection refused"},
  };
  ASSERT_TRUE(sandbox.startHarvex());
  for (const Case& c : cases)
    EXPECT_EQ(sendJob(quoted(c.url, folder + "/")), "") << c.url;
  for (const Case& c : cases) {
    // Exactly one failed entry per URL, and its detail must be the reason the manager saw, not a
    // generic one.
    auto failed = sandbox.waitForLog("harvex", "failed", c.url);
    ASSERT_EQ(failed.size(), 1u) << c.url;
    EXPECT_EQ(failed[0].detail, c.reason);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  std::string status = output(sandbox, sandbox.harvex(), {"--status"});
  // Each failed job appears in the status as "failed", a tab, its URL and a tab; the redirect
  // reason ends its line.
  for (const Case& c : cases)
    EXPECT_NE(status.find("failed\t" + c.url + "\t"), std::string::npos) << status;
  EXPECT_NE(status.find("\ttoo many redirects\n"), std::string::npos) << status;

  // One notification per failure, with URL and reason, and one each time
  // the queue has run empty (the jobs may come faster or slower than they
  // fail).
  auto failedAtEnds = [&bus] {
    int failed = 0;
    std::istringstream lines(bus.shown());
    // Each queue-done notification holds the failures of that run right after this prefix, so stoi
    // reads the count and the counts are summed. For example, two runs that each saw 2 failures
    // give 2 + 2 = 4.
    const std::string prefix = "Harvex: queue done\t0 downloads done, ";
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(prefix, 0) == 0) failed += std::stoi(line.substr(prefix.size()));
    return failed;
  };
  EXPECT_TRUE(waitFor([&] { return failedAtEnds() == 4; })) << bus.shown();
  for (const Case& c : cases)
    EXPECT_NE(bus.shown().find("Harvex: download failed\t" + c.url + "\\n" + c.reason + "\n"),
              std::string::npos)
        << bus.shown();
}

TEST(ManagerJobs, StatusShowsRunningAndWaitingJobs) {
  ManagerSandbox sandbox;
  ScriptedServer server;
  // The body promises 100 bytes, sends 5 and then holds, so the first job stays running at exactly
  // 5 bytes and the second stays waiting.
  server.addConnection({ScriptedServer::readRequest(),
                        ScriptedServer::send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n12345"),
                        ScriptedServer::hold()});
  const std::string folder = sandbox.dir().file("dl");
  int status = -1;
  // With no harvex running, --status prints that line and exits with 1.
  EXPECT_EQ(output(sandbox, sandbox.harvex(), {"--status"}, &status), "harvex: not running\n");
  EXPECT_EQ(status, 1);
  ASSERT_TRUE(sandbox.startHarvex());
  EXPECT_EQ(output(sandbox, sandbox.harvex(), {"--status"}), "The queue is empty\n");
  EXPECT_EQ(sendJob(quoted(server.url("/slow.bin"), folder + "/slow.bin")), "");
  EXPECT_EQ(sendJob(quoted(server.url("/next.bin"), folder + "/next.bin")), "");
  std::string text;
  EXPECT_TRUE(waitFor([&] {
    text = output(sandbox, sandbox.harvex(), {"--status"});
    return text.find("5 of 100 bytes so far") != std::string::npos;
  })) << text;
  // Each line is state, URL, target file and progress, separated by tabs; a waiting job has an
  // empty last field.
  EXPECT_EQ(text, "running\t" + server.url("/slow.bin") + "\t" + folder +
                      "/slow.bin\t5 of 100 bytes so far\n"
                      "waiting\t" +
                      server.url("/next.bin") + "\t" + folder + "/next.bin\t\n");
}

TEST(ManagerJobs, ADownloadNeverReplacesAFile) {
  ManagerSandbox sandbox;
  TempDir www;
  www.write("one.bin", "first");
  www.write("two.bin", "second");
  PythonHttpServer server(www.path());
  const std::string folder = sandbox.dir().file("dl");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(sandbox.startHarvex());
  EXPECT_EQ(sendJob(quoted(server.url("/one.bin"), folder + "/same.bin")), "");
  ASSERT_EQ(sandbox.waitForLog("harvex", "done", server.url("/one.bin")).size(), 1u);
  EXPECT_EQ(sendJob(quoted(server.url("/two.bin"), folder + "/same.bin")), "");
  auto done = sandbox.waitForLog("harvex", "done", server.url("/two.bin"));
  ASSERT_EQ(done.size(), 1u);
  // The first download already took same.bin, so the second gets "(1)" before the extension and
  // the log detail names both files.
  EXPECT_EQ(done[0].file, folder + "/same(1).bin");
  EXPECT_EQ(done[0].detail, "6 bytes; same.bin exists, saved as same(1).bin");
  EXPECT_EQ(readFile(folder + "/same.bin"), "first");
  EXPECT_EQ(readFile(folder + "/same(1).bin"), "second");
}

TEST(ManagerUsers, HarvexKeepsEachUsersDownloadFolderOutOfItsProgramFolder) {
  TempDir shared;
  std::filesystem::create_directories(shared.file("bin"));
  const std::string program = shared.file("bin/harvex");
  // Two sandboxes stand for two users who share one program file, which is copied in only for the
  // first.
  for (int user = 0; user < 2; ++user) {
    ManagerSandbox sandbox;  // a user of its own: home, registry, runtime folder
    if (user == 0) std::filesystem::copy_file(sandbox.harvex(), program);
    // Each registers the one program of the machine.
    int status = -1;
    EXPECT_EQ(
        output(sandbox, program, {"--register"}, &status),
        "App Paths entry: " + program + "\nDownload folder: " + sandbox.downloads() + "/Harvex\n");
    EXPECT_EQ(status, 0);
    // Registering must not create an INI next to the shared program; each user's folder comes from
    // their own downloads folder.
    EXPECT_FALSE(std::filesystem::exists(shared.file("bin/HARVEX.INI")));
    EXPECT_EQ(managers::harvexDownloadFolder(program), sandbox.downloads() + "/Harvex");
  }
  // A HARVEX.INI that exists is still read.
  ManagerSandbox sandbox;
  // An INI written by hand, with CRLF lines, takes precedence over the per-user default, and
  // registering keeps it.
  std::ofstream(shared.file("bin/HARVEX.INI")) << "[Job defaults]\r\nLocalDir=/srv/dl\r\n";
  EXPECT_EQ(managers::harvexDownloadFolder(program), "/srv/dl");
  EXPECT_EQ(output(sandbox, program, {"--register"}),
            "App Paths entry: " + program + "\nDownload folder kept: /srv/dl\n");
}

TEST(ManagerService, AFloodOfConnectionsUnderALowDescriptorLimitNeitherSpinsNorStops) {
  ManagerSandbox sandbox;
  // sh -c passes the harvex path as $0, so exec replaces the shell with harvex under a limit of 48
  // descriptors, far fewer than the 300 connections below.
  ChildProcess harvex({"sh", "-c", "ulimit -n 48 && exec \"$0\"", sandbox.harvex()},
                      sandbox.dir().file("harvex.out"));
  ASSERT_TRUE(waitFor([] { return ManagerSandbox::serving("Harvex"); }));
  sockaddr_un address{};
  ASSERT_TRUE(dde::socketAddress(dde::socketPath("Harvex"), address));
  std::vector<int> flood;
  for (int i = 0; i < 300; ++i) {
    // SOCK_NONBLOCK keeps connect from blocking when the backlog is full.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    // Never waits: a full backlog refuses at once, and a connection shed by
    // the server is fine too.
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    flood.push_back(fd);
  }
  auto cpuTicks = [&] {
    std::ifstream stat("/proc/" + std::to_string(harvex.pid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name in /proc/<pid>/stat is in parentheses and may hold spaces, so the fields
    // are parsed from after the last ')'; the first field read is field 3, the state.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i == 14 || i == 15) ticks += std::stol(field);
    return ticks;
  };
  long before = cpuTicks();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  long spent = cpuTicks() - before;
  // An idle server spends no CPU time at all; one whose listener stays
  // ready spins through its event loop (tens of ticks a second even on a
  // busy machine).
  EXPECT_LT(spent, 5) << "ticks of CPU time in two seconds";
  for (int fd : flood)
    ::close(fd);
  // Once the flood is closed, harvex must still accept connections.
  EXPECT_TRUE(waitFor([] { return ManagerSandbox::serving("Harvex"); }));
}

TEST(ManagerService, AConnectionThatAnnouncesAHugeFrameIsDropped) {
  ManagerSandbox sandbox;
  ASSERT_TRUE(sandbox.startHarvex());
  sockaddr_un address{};
  ASSERT_TRUE(dde::socketAddress(dde::socketPath("Harvex"), address));
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string frame;
  // The length prefix announces a 16 MiB frame, but only 64 KiB of payload follow.
  dde::putU32(frame, 16 * 1024 * 1024);
  frame += std::string(64 * 1024, 'x');
  // Both time-outs bound the send and the recv at 10 s, so a harvex that held the connection would
  // fail the check instead of hanging the test.
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
  // Hung up on (an end, or a reset since our bytes were left unread), not
  // held until the time-out.
  char byte;
  ssize_t n = ::recv(fd, &byte, 1, 0);
  // Either an orderly end or a reset counts as being hung up on; a time-out shows up as -1 with a
  // different errno and fails.
  EXPECT_TRUE(n == 0 || (n < 0 && errno == ECONNRESET)) << n << " " << errno;
  ::close(fd);
  EXPECT_TRUE(ManagerSandbox::serving("Harvex"));
}

TEST(ManagerService, ARuntimeFolderOfAnotherUserIsNeverUsed) {
  // Only root can chown the folder to another owner.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  ManagerSandbox sandbox;
  TempDir tmp;
  // With XDG_RUNTIME_DIR empty and TMPDIR set, the socket folder this test guards against is
  // tmp/sifterly-<euid>.
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", "");
  ScopedEnv tmpdir("TMPDIR", tmp.path());
  ScopedEnv cache("XDG_CACHE_HOME", sandbox.dir().file("home/.cache"));
  const std::string taken = tmp.file("sifterly-" + std::to_string(::geteuid()));
  // The folder is made writable by all and handed to an owner other than the running user, so its
  // owner marks it as taken.
  ASSERT_EQ(::mkdir(taken.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(taken.c_str(), 0777), 0);
  ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(sandbox.startHarvex());
  // The socket folder must fall back to the cache home, and nothing may be written into the taken
  // folder.
  EXPECT_EQ(dde::socketFolder(), sandbox.dir().file("home/.cache/sifterly-runtime/dde"));
  EXPECT_TRUE(std::filesystem::is_empty(taken));
  sandbox.quitManagers();
}
