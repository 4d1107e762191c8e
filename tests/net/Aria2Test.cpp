// aria2 over JSON-RPC: a real aria2c started by the test on a loopback port
// with a secret, fetching from a loopback web server.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "net/Aria2Instance.h"
#include "net/Aria2Rpc.h"
#include "net/EndpointSender.h"
#include "support/Loopback.h"
#include "support/PythonHttpServer.h"
#include "support/TempDir.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// aria2c with RPC on 127.0.0.1 and the secret "s3cret", no configuration
// file of the user's, ended with the object.
class RealAria2 {
 public:
  explicit RealAria2(const std::string& logDir) {
    // RPC listens only on loopback, on a free port, and --no-conf keeps the user's aria2
    // configuration out. The constructor throws if the port does not open within 10 s.
    port_ = freeLoopbackPort();
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"aria2c", "--no-conf=true", "--enable-rpc",
                                 "--rpc-listen-all=false",
                                 "--rpc-listen-port=" + std::to_string(port_),
                                 "--rpc-secret=s3cret", "--quiet=true", "--dir=" + logDir},
        logDir + "/aria2.log");
    if (!waitForLoopbackPort(port_, 10000, process_->pid()))
      throw Exception("aria2c did not start");
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/jsonrpc"; }

 private:
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

// Waits (bounded) until file holds exactly expected bytes.
bool arrives(const std::string& file, const std::string& expected) {
  // Up to 200 tries of 50 ms each, about 10 s. The .aria2 control file exists while aria2 is still
  // downloading, so its absence together with the right bytes means the download finished.
  for (int i = 0; i < 200; ++i) {
    if (fileExists(file) && !fileExists(file + ".aria2") && readFile(file) == expected) return true;
    // Lets queued Qt events run while the test waits.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Repeats a cycle of 61 characters starting at seed, e.g. seed 'a' gives 'a' up to 'a'+60 and then
// starts over, so different seeds give different contents.
std::string bytes(char seed, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s += static_cast<char>(seed + static_cast<char>(i % 61));
  return s;
}

}  // namespace

TEST(Aria2, EveryFileArrivesUnderItsProposedName) {
  TempDir www, dl;
  www.write("a.bin", bytes('a', 70000));
  www.write("b c.bin", bytes('b', 1234));
  PythonHttpServer server(www.path());
  RealAria2 aria2(dl.path());

  Aria2Rpc rpc(aria2.address(), "s3cret");
  EXPECT_FALSE(rpc.GetVersion().empty());
  // The first target folder does not exist yet and has a referer, the space is percent-escaped in
  // the URL, and "notaurl" is left for aria2 itself to refuse.
  const std::vector<SendItem> items = {
      {server.url("/a.bin"), dl.file("h_x/dir"), "first.bin", server.url("/")},
      {server.url("/b%20c.bin"), dl.path(), "b c.bin", ""},
      {"notaurl", dl.path(), "x.bin", ""},
      // Bytes that are no UTF-8: escaped in a URL, refused in a name.
      {server.url("/caf\xE9.bin"), dl.path(), "cafe.bin", ""},
      {server.url("/cafe.bin"), dl.path(), "caf\xE9.bin", ""},
  };
  std::vector<std::size_t> progress;
  // One progress call, with all 5 handled, shows that the five items went in a single batch.
  const auto outcomes = rpc.AddUris(items, [&](std::size_t done) { progress.push_back(done); });
  ASSERT_EQ(outcomes.size(), 5u);
  EXPECT_TRUE(outcomes[0].Taken) << outcomes[0].Error;
  EXPECT_TRUE(outcomes[1].Taken) << outcomes[1].Error;
  EXPECT_FALSE(outcomes[2].Taken);
  EXPECT_EQ(outcomes[2].Error, "aria2: No URI to download.");
  EXPECT_TRUE(outcomes[3].Taken) << outcomes[3].Error;
  // The non-UTF-8 name is refused before sending, while a non-UTF-8 URL is accepted because it can
  // be escaped.
  EXPECT_EQ(outcomes[4].Error, "aria2 takes only folder and file names in UTF-8");
  EXPECT_EQ(progress, std::vector<std::size_t>{5});
  EXPECT_TRUE(arrives(dl.file("h_x/dir/first.bin"), readFile(www.file("a.bin"))));
  EXPECT_TRUE(arrives(dl.file("b c.bin"), readFile(www.file("b c.bin"))));
}

TEST(Aria2, AWrongSecretAndNoAria2GiveClearErrors) {
  TempDir dl;
  RealAria2 aria2(dl.path());
  // aria2 delays its answer to a wrong secret: one call is enough.
  Aria2Rpc wrong(aria2.address(), "guess");
  // The URL's port does not matter, since the call fails on the secret first.
  const auto refused = wrong.AddUris({{"http://127.0.0.1:1/a", dl.path(), "a", ""}});
  EXPECT_EQ(refused.at(0).Error, "aria2: Unauthorized");

  const std::string nobody = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/jsonrpc";
  // Nothing listens at nobody, so every item gets the same error, which starts with the address.
  const auto unreachable =
      Aria2Rpc(nobody, "")
          .AddUris({{"http://h/a", "/tmp", "a", ""}, {"http://h/b", "/tmp", "b", ""}});
  for (const SendOutcome& o : unreachable) {
    EXPECT_FALSE(o.Taken);
    EXPECT_EQ(o.Error.rfind("No aria2 answers at " + nobody + ": ", 0), 0u) << o.Error;
    EXPECT_NE(o.Error.find("10061"), std::string::npos) << o.Error;  // connection refused
  }
}

TEST(Aria2, BigBatchesGoInSeveralMulticalls) {
  TempDir dl;
  RealAria2 aria2(dl.path());
  std::vector<SendItem> items;
  // To a port nobody listens on: only the hand-over counts.
  for (std::size_t i = 0; i < Aria2Rpc::kBatchSize + 3; ++i)
    items.push_back(
        {"http://127.0.0.1:1/f" + std::to_string(i), dl.path(), "f" + std::to_string(i), ""});
  std::vector<std::size_t> progress;
  bool stop = false;
  const auto outcomes = Aria2Rpc(aria2.address(), "s3cret")
                            .AddUris(
                                items,
                                [&](std::size_t done) {
                                  progress.push_back(done);
                                  stop = true;  // cancels before the second multicall
                                },
                                [&] { return stop; });
  EXPECT_EQ(progress, std::vector<std::size_t>{Aria2Rpc::kBatchSize});
  EXPECT_TRUE(outcomes[Aria2Rpc::kBatchSize - 1].Taken);
  EXPECT_EQ(outcomes[Aria2Rpc::kBatchSize].Error, "Not sent");
}

TEST(Aria2, TheSessionStartsItsOwnAria2AndEndsIt) {
  TempDir www, dl, config;
  ScopedEnv home("XDG_CONFIG_HOME", config.path());
  www.write("a.bin", bytes('q', 5000));
  PythonHttpServer server(www.path());
  DownloadManagerSettings settings;
  // A free port where nothing answers, so with default settings the sender starts an aria2c of its
  // own at this address.
  settings.Aria2Address = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/jsonrpc";
  long long pid = 0;
  {
    EndpointSender sender(true);
    const auto outcomes = sender.Send({DownloadEndpoint::Kind::Aria2, {}}, settings,
                                      {{server.url("/a.bin"), dl.file("new"), "a.bin", ""}});
    ASSERT_TRUE(outcomes.at(0).Taken) << outcomes.at(0).Error;
    ASSERT_TRUE(sender.OwnAria2());
    pid = sender.OwnAria2()->Pid();
    EXPECT_GT(pid, 0);
    // The session's own aria2c uses a generated secret of 32 characters.
    EXPECT_EQ(sender.OwnAria2()->Secret().size(), 32u);
    EXPECT_TRUE(arrives(dl.file("new/a.bin"), readFile(www.file("a.bin"))));
  }
  // Ended with the session (and reaped by it).
  EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);

  // Not allowed to start one: the unreachable address is the answer.
  settings.Aria2OwnInstance = false;
  EndpointSender sender(true);
  const auto refused = sender.Send({DownloadEndpoint::Kind::Aria2, {}}, settings,
                                   {{server.url("/a.bin"), dl.path(), "a.bin", ""}});
  EXPECT_EQ(refused.at(0).Error.rfind("No aria2 answers at", 0), 0u) << refused.at(0).Error;
  EXPECT_FALSE(sender.OwnAria2());
}
