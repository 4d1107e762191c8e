#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/DownloadManagers.h"
#include "common/Settings.h"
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
