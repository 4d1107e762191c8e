/*
 * Runs the harvex and duplon manager programs inside a ManagerSandbox and checks what can be seen
 * from outside: exit statuses, log entries, files in download folders and whether a program is
 * still serving. A test typically starts a server (ScriptedServer or PythonHttpServer), starts or
 * registers a manager, hands it jobs, and then blocks on waitForLog until the expected entry
 * appears before it looks at files. sendJob and filesIn are the only helpers, and every test
 * builds its own sandbox, so no state is shared between tests.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>

#include "core/platform/DdeClient.h"
#include "managers/DuplonJob.h"
#include "support/ManagerSandbox.h"
#include "support/PythonHttpServer.h"
#include "support/ScriptedServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Hands harvex one job the way any sender does; its answer.
std::optional<std::string> sendJob(const std::string& item) {
  // The item is the URL and the target file, each in double quotes and joined by a comma; the
  // tests treat an empty answer as "job accepted".
  return ManagerSandbox::sendHarvexJob(item);
}

// Uses the error_code form of directory_iterator, so a folder that was never created gives an
// empty list instead of throwing; the empty-folder checks rely on this.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    names.push_back(e.path().filename());
  return names;
}

TEST(ManagerProgram, QuitCancelsTheRunningAndWaitingJobsAndLeavesNoPartialFile) {
  ManagerSandbox sandbox;
  ScriptedServer server;  // holds every request without an answer
  // The single scripted connection reads the request and never answers, so the first job stays
  // running and the second stays waiting until the quit.
  server.addConnection({ScriptedServer::readRequest(), ScriptedServer::hold()});
  ASSERT_TRUE(sandbox.startHarvex());
  std::string folder = sandbox.dir().file("dl");
  EXPECT_EQ(sendJob("\"" + server.url("/slow.bin") + "\",\"" + folder + "/slow.bin\""), "");
  EXPECT_EQ(sendJob("\"" + server.url("/next.bin") + "\",\"" + folder + "/next.bin\""), "");

  // --quit reports 0 while a harvex is running; the second --quit below gets 1 because the first
  // one already ended it.
  EXPECT_EQ(sandbox.run(sandbox.harvex(), {"--quit"}), 0);
  EXPECT_FALSE(ManagerSandbox::serving("Harvex"));
  EXPECT_EQ(sandbox.waitForLog("harvex", "cancelled", server.url("/slow.bin")).size(), 1u);
  EXPECT_EQ(sandbox.waitForLog("harvex", "cancelled", server.url("/next.bin")).size(), 1u);
  // Cancelling must remove any partial file, so the download folder holds nothing (or was never
  // made).
  EXPECT_TRUE(filesIn(folder).empty());
  EXPECT_EQ(sandbox.run(sandbox.harvex(), {"--quit"}), 1);  // none runs now
}

TEST(ManagerProgram, ASecondHarvexLeavesTheJobsToTheFirst) {
  ManagerSandbox sandbox;
  ASSERT_TRUE(sandbox.startHarvex());
  // A second start exits with 0 at once, and the first instance must still be the one serving.
  EXPECT_EQ(sandbox.run(sandbox.harvex(), {}), 0);
  EXPECT_TRUE(ManagerSandbox::serving("Harvex"));
}

TEST(ManagerProgram, DuplonTakesTheJobsLeftInItsQueueAtItsStart) {
  ManagerSandbox sandbox;
  TempDir www;
  www.write("left.bin", "left behind");
  PythonHttpServer server(www.path());
  ASSERT_TRUE(sandbox.registerDuplon());
  std::string target = sandbox.dir().file("dl/left.bin");
  // A queued job is CRLF-separated key=value lines; a non-empty return means the job was written
  // to the queue.
  ASSERT_NE(managers::enqueueDuplonJob("SaveAs=left.bin\r\nStoreIn=" + sandbox.dir().file("dl") +
                                       "\r\nInfo=\r\nURL=" + server.url("/left.bin")),
            "");
  // Even text that is no job is queued, and the queue-empty check below shows duplon removes it as
  // well.
  ASSERT_NE(managers::enqueueDuplonJob("no job at all"), "");

  ChildProcess duplon({ManagerSandbox::duplon()}, sandbox.dir().file("programs.out"));
  auto done = sandbox.waitForLog("duplon", "done", server.url("/left.bin"));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].file, target);
  EXPECT_EQ(readFile(target), "left behind");
  // Every job leaves the queue once it is done or has failed.
  EXPECT_TRUE(filesIn(managers::duplonQueueDir()).empty());
  sandbox.quitManagers();
  EXPECT_EQ(duplon.wait(10000), 0);
}

// A manager killed during a download leaves its partial file; the next
// download into that folder takes it away (one of a live program stays).
TEST(ManagerProgram, APartialFileOfAManagerThatIsGoneIsRemovedAtTheNextDownload) {
  ManagerSandbox sandbox;
  TempDir www;
  www.write("a.bin", "data");
  PythonHttpServer server(www.path());
  // The child exits and is reaped at once, which gives a pid that no running process owns, for use
  // in a stale partial-file name.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string folder = sandbox.dir().file("dl");
  std::filesystem::create_directories(folder);
  const std::string stale = ".download-" + std::to_string(gone) + "-0.part";
  // Pid 1 stays alive while the system runs, so this partial file counts as one of a live program
  // and must survive.
  const std::string live = ".download-1-0.part";
  sandbox.dir().write("dl/" + stale, "half");
  sandbox.dir().write("dl/" + live, "half");
  ASSERT_TRUE(sandbox.startHarvex());
  EXPECT_EQ(sendJob("\"" + server.url("/a.bin") + "\",\"" + folder + "/a.bin\""), "");
  ASSERT_EQ(sandbox.waitForLog("harvex", "done", server.url("/a.bin")).size(), 1u);
  auto names = filesIn(folder);
  std::sort(names.begin(), names.end());
  // Sorting puts the dot-named partial file before a.bin, since '.' sorts before 'a'.
  EXPECT_EQ(names, (std::vector<std::string>{live, "a.bin"}));
}

TEST(ManagerProgram, AStoreThatCannotBeReadIsNamedWithTheReason) {
  ManagerSandbox sandbox;
  std::filesystem::create_directories(sandbox.dir().file("config/registry"));
  const std::string store =
      sandbox.dir().write("config/registry/current-user.reg",
                          "Sifterly registry 1\n\n[HKEY_CURRENT_USER\\x]\nbroken\n");
  EXPECT_EQ(sandbox.run(ManagerSandbox::duplon(), {"--register"}), 1);
  EXPECT_NE(readFile(sandbox.dir().file("programs.out"))
                .find("duplon: the registry cannot be read: " + store +
                      ": line 4 is not in the form of the store\n"),
            std::string::npos)
      << readFile(sandbox.dir().file("programs.out"));
  // A failed read must leave the store's bytes as they were.
  EXPECT_EQ(readFile(store), "Sifterly registry 1\n\n[HKEY_CURRENT_USER\\x]\nbroken\n");
}

TEST(ManagerProgram, CommandLine) {
  ManagerSandbox sandbox;
  EXPECT_EQ(sandbox.run(sandbox.harvex(), {"--help"}), 0);
  // Exit status 2 marks an unknown option; 1 marks --quit or --status when no duplon runs.
  EXPECT_EQ(sandbox.run(ManagerSandbox::duplon(), {"--nonsense"}), 2);
  EXPECT_EQ(sandbox.run(ManagerSandbox::duplon(), {"--quit"}), 1);
  EXPECT_EQ(sandbox.run(ManagerSandbox::duplon(), {"--status"}), 1);  // none runs
  // Running --help must not create harvex's data folder.
  EXPECT_FALSE(std::filesystem::exists(sandbox.dir().file("data/harvex")));
}

}  // namespace
