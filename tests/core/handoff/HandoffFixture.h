#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/handoff/DownloadManagers.h"
#include "core/settings/Settings.h"
#include "support/ManagerSandbox.h"
#include "support/PythonHttpServer.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace sifterly::test {

// What the send tests share: a user of their own with both managers at
// hand, a web server with a few files, the prompts seam recording every box,
// and "Ignore &errors" off so that each failure shows its message.
class HandoffTest : public ::testing::Test {
 protected:
  ManagerSandbox sandbox;
  TempDir www;
  std::unique_ptr<PythonHttpServer> server;
  ScriptedPrompts prompts;

  void SetUp() override {
    settings() = Settings();
    settings().IgnoreErrors = false;
    ResetDownloadManagers();
    prompts.allowUnscripted(true);
    www.write("a.bin", body("a", 100000));
    www.write("b.bin", body("b", 3000));
    server = std::make_unique<PythonHttpServer>(www.path());
  }

  // Bytes that differ from file to file.
  static std::string body(const std::string& seed, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i)
      text += seed + std::to_string(i) + "\n";
    text.resize(size);
    return text;
  }
  std::string url(const std::string& file) const { return server->url("/" + file); }
  std::string served(const std::string& file) const { return readFile(www.file(file)); }

  // Four senders at once, three jobs each, every job naming a file of its
  // own below "many/"; the number of jobs taken.
  int sendAtOnce(const std::function<bool(const std::string& url, const std::string& file)>& send) {
    std::atomic<int> taken{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
      senders.emplace_back([&, t] {
        for (int j = 0; j < 3; ++j)
          if (send(url(manyServed(j)), manyFile(t, j))) ++taken;
      });
    for (std::thread& s : senders)
      s.join();
    return taken;
  }
  // Waits for the jobs of sendAtOnce and compares every file with its source.
  void expectAllDownloaded(const std::string& manager) {
    sandbox.waitForLog(manager, "done", url("a.bin"), 4);
    sandbox.waitForLog(manager, "done", url("b.bin"), 8);
    for (int t = 0; t < 4; ++t)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(readFile(manyFile(t, j)), served(manyServed(j))) << t << " " << j;
  }
  std::string manyFile(int t, int j) const {
    return sandbox.dir().file("many/" + std::to_string(t) + "-" + std::to_string(j) + ".bin");
  }
  static std::string manyServed(int j) { return j % 2 ? "a.bin" : "b.bin"; }

  static int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
      while (::readdir(d))
        ++n;
      ::closedir(d);
    }
    return n;
  }
};

}  // namespace sifterly::test
