/*
 * Tests the local DDE replacement. A server registers a service name as a Unix socket in a private
 * "dde" folder under the runtime folder, and a client connects by service and topic, then sends
 * requests that return the server's data or nothing. Servers run either in forked children through
 * DdeTest::startServer, which can echo, hang or die, or in this process on a poll thread through
 * PolledServer. The tests cover case-insensitive names, the 255-byte limits, time-outs, stale
 * sockets, peer-user checks that need root, and DdeWire framing.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/base/Files.h"
#include "core/platform/DdeClient.h"
#include "core/platform/DdeServer.h"
#include "core/platform/DdeWire.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::ScopedEnv;
using sifterly::test::TempDir;

namespace {

const char* const kTopic = "WWW_OpenURL";

// Counts every entry, "." and ".." included; the result is only compared with an earlier count.
int entriesIn(const std::string& dir) {
  int n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (::readdir(d))
      ++n;
    ::closedir(d);
  }
  return n;
}

// What a test's servers answer: the format and the item back, no data for
// the item "none".
std::optional<std::string> echo(const std::string& topic, const std::string& item,
                                uint32_t format) {
  // The answer carries topic, format and item, so the client can check that each one arrived
  // unchanged.
  if (item == "none") return std::nullopt;
  return topic + "|" + std::to_string(format) + "|" + item;
}

class DdeTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};
  ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
  DdeClient client;
  std::vector<pid_t> children;

  // Each child serves for about a minute on its own; killing and reaping it here ends it together
  // with the test.
  ~DdeTest() override {
    for (pid_t pid : children) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  enum class Behaviour { Echo, Hang, Die };

  // Runs a server of service in a child process until the test ends; false
  // when it could not register.
  bool startServer(const std::string& service, Behaviour behaviour) {
    // The child writes one byte over this pipe after registerService, so the parent returns only
    // once registration has succeeded or failed.
    int ready[2];
    if (::pipe(ready) != 0) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      DdeServer server(
          service, [](const std::string& topic) { return topic == kTopic; },
          [behaviour](const std::string& topic, const std::string& item, uint32_t format) {
            // Hang sleeps past any short client time-out, and Die exits inside the request, so no
            // answer is sent.
            if (behaviour == Behaviour::Hang) ::sleep(60);
            if (behaviour == Behaviour::Die) ::_exit(0);
            return echo(topic, item, format);
          });
      char ok = server.registerService() ? 1 : 0;
      [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
      // 600 waits of up to 100 ms bound the child's life to about a minute.
      for (int i = 0; i < 600; ++i)
        server.waitAndProcess(100);
      ::_exit(0);
    }
    ::close(ready[1]);
    children.push_back(pid);
    char ok = 0;
    // A child that dies before writing closes the pipe, so read returns 0 and startServer returns
    // false.
    bool got = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    return got && ok == 1;
  }
};

// A server in this process, driven the way another event loop would: poll
// on its descriptor, then processEvents.
class PolledServer {
 public:
  // The callbacks count topic checks and requests in atomics, which the tests read from the main
  // thread.
  explicit PolledServer(const std::string& service)
      : server_(
            service,
            [this](const std::string& topic) {
              ++topics;
              return topic == kTopic;
            },
            [this](const std::string& topic, const std::string& item, uint32_t format) {
              ++requests;
              return echo(topic, item, format);
            }) {}
  ~PolledServer() {
    // The thread sees stop_ within one 20 ms poll time-out, so the join does not wait long.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool start() {
    if (!server_.registerService()) return false;
    // The poll thread starts only after registration succeeded.
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{server_.pollFd(), POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) server_.processEvents();
      }
    });
    return true;
  }
  std::atomic<int> topics{0};
  std::atomic<int> requests{0};

 private:
  DdeServer server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(DdeTest, AConversationCarriesRequestsAndTheirAnswers) {
  PolledServer server("Harvex");
  ASSERT_TRUE(server.start());
  auto conv = client.connect("HARVEX", kTopic);
  ASSERT_TRUE(conv);
  std::string item = "\"http://host/a b.zip\",\"/tmp/x\xff.zip\"";
  // CF_TEXT appears as format 1 in the echoed answer.
  EXPECT_EQ(conv->request(item, CF_TEXT, 10000), std::string(kTopic) + "|1|" + item);
  // No data is none, and the conversation goes on.
  EXPECT_EQ(conv->request("none", CF_TEXT, 10000), std::nullopt);
  EXPECT_TRUE(conv->connected());
  // An empty item and another format code pass through unchanged.
  EXPECT_EQ(conv->request("", 7, 10000), std::string(kTopic) + "|7|");
  // Two conversations at once.
  auto second = client.connect("harvex", kTopic);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->request("2", CF_TEXT, 10000), std::string(kTopic) + "|1|2");
  conv->disconnect();
  EXPECT_FALSE(conv->connected());
  // After disconnect the request goes nowhere, so the server has answered four: three on conv,
  // "none" included, and one on second.
  EXPECT_EQ(conv->request("x", CF_TEXT, 10000), std::nullopt);
  EXPECT_EQ(server.requests, 4);
  // The socket lives in a private "dde" folder of the runtime folder.
  EXPECT_EQ(::access((dir.path() + "/dde/harvex.sock").c_str(), F_OK), 0);
}

TEST_F(DdeTest, NoServerARefusedTopicOrAStaleSocketGiveNoConversation) {
  EXPECT_EQ(client.connect("Harvex", kTopic), nullptr);
  ASSERT_TRUE(startServer("Harvex", Behaviour::Echo));
  // The server refuses any topic but kTopic, and no server exists for "Duplon".
  EXPECT_EQ(client.connect("Harvex", "OtherTopic"), nullptr);
  EXPECT_EQ(client.connect("Duplon", kTopic), nullptr);
  // A server killed without a chance to clean up leaves its socket behind.
  ::kill(children.back(), SIGKILL);
  ::waitpid(children.back(), nullptr, 0);
  children.pop_back();
  // The killed server's socket file is still there, but nothing accepts on it, so connect gives
  // nothing. A new server of the same name can still register over it.
  EXPECT_EQ(client.connect("Harvex", kTopic), nullptr);
  ASSERT_TRUE(startServer("harvex", Behaviour::Echo));
  EXPECT_NE(client.connect("Harvex", kTopic), nullptr);
}

TEST_F(DdeTest, OneServerPerServiceName) {
  ASSERT_TRUE(startServer("Harvex", Behaviour::Echo));
  // A second registration of the running name, in another case, fails.
  DdeServer again("HARVEX", nullptr, nullptr);
  EXPECT_FALSE(again.registerService());
  PolledServer other("Duplon");
  EXPECT_TRUE(other.start());
  {
    // once's registration ends when it leaves scope, so later can take the same name in lower
    // case.
    DdeServer once("Third", nullptr, nullptr);
    EXPECT_TRUE(once.registerService());
  }
  DdeServer later("third", nullptr, nullptr);
  EXPECT_TRUE(later.registerService());
}

TEST_F(DdeTest, NamesAreLimitedTo255Bytes) {
  std::string longest(255, 'S');
  PolledServer server(longest);
  ASSERT_TRUE(server.start());
  // 255 bytes is the longest service name; 256 is refused both when registering and when
  // connecting, and so is a 256-byte topic.
  EXPECT_FALSE(DdeServer(longest + "S", nullptr, nullptr).registerService());
  EXPECT_EQ(client.connect(longest + "S", kTopic), nullptr);
  EXPECT_EQ(client.connect(longest, std::string(256, 't')), nullptr);
  auto conv = client.connect(std::string(255, 's'), kTopic);
  ASSERT_TRUE(conv);
  std::string item(255, 'i');
  // The client refuses a 256-byte item before sending it: the server's count stays 0 and the
  // conversation stays open.
  EXPECT_EQ(conv->request(item + "i", CF_TEXT, 10000), std::nullopt);
  EXPECT_EQ(server.requests, 0);  // never asked
  EXPECT_TRUE(conv->connected());
  EXPECT_EQ(conv->request(item, CF_TEXT, 10000), std::string(kTopic) + "|1|" + item);
}

TEST_F(DdeTest, ARequestWithoutAnswerEndsAtItsTimeOutLeavingNothingBehind) {
  ASSERT_TRUE(startServer("Harvex", Behaviour::Hang));
  // Descriptor and thread counts taken before the conversation, to show that the timed-out request
  // leaves neither behind.
  int fds = entriesIn("/proc/self/fd");
  int threads = entriesIn("/proc/self/task");
  {
    auto conv = client.connect("Harvex", kTopic);
    ASSERT_TRUE(conv);
    // A 300 ms time-out against a server that sleeps 60 s: the request gives up, and the
    // conversation ends with it.
    EXPECT_EQ(conv->request("\"http://host/\"", CF_TEXT, 300), std::nullopt);
    EXPECT_FALSE(conv->connected());
    EXPECT_EQ(entriesIn("/proc/self/fd"), fds);
    EXPECT_EQ(entriesIn("/proc/self/task"), threads);
  }
  // WNOHANG returns 0 while a child exists that has not exited; the hanging server is the only
  // one.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), 0);  // only the server, still running
}

TEST_F(DdeTest, AServerThatDiesMidRequestIsNoAnswer) {
  ASSERT_TRUE(startServer("Harvex", Behaviour::Die));
  auto conv = client.connect("Harvex", kTopic);
  ASSERT_TRUE(conv);
  // The long time-out shows that the server's exit, not the clock, ends the request.
  EXPECT_EQ(conv->request("\"http://host/\"", CF_TEXT, 60000), std::nullopt);
  EXPECT_FALSE(conv->connected());
}

// The peer checks need a process of another user; root can make one that
// still reaches the private socket folder: effective user "nobody" (what the
// peer sees) with root's file-system identity (what opens the path).
void becomeNobodyKeepingFileAccess() {
  // Exit code 10 marks a failed switch, apart from the codes tryConnect reads.
  if (::setresuid(0, 65534, 0) != 0) ::_exit(10);
  ::setfsuid(0);
}

TEST_F(DdeTest, TheServerHangsUpOnAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process of another user";
  PolledServer server("Harvex");
  ASSERT_TRUE(server.start());
  sockaddr_un address{};
  ASSERT_TRUE(dde::socketAddress(dde::socketPath("Harvex"), address));
  // The connect payload, built by hand so the child needs no client object: a version byte, then
  // the service and the topic as texts.
  std::string payload(1, static_cast<char>(dde::kVersion));
  dde::putText(payload, "Harvex");
  dde::putText(payload, kTopic);
  const std::string connectFrame = dde::frame(dde::kConnect, payload);
  // The child only makes plain system calls: the server's thread runs on.
  auto tryConnect = [&](bool asNobody) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (asNobody) becomeNobodyKeepingFileAccess();
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      // Exit code 11 means the socket could not be reached at all.
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
      // A server that hung up already refuses the send itself.
      if (::send(fd, connectFrame.data(), connectFrame.size(), MSG_NOSIGNAL) < 0) ::_exit(1);
      char answer[5];
      ssize_t got = 0, n;
      // Reads until five bytes have arrived; the fifth is compared with kAccepted.
      while (got < 5 && (n = ::recv(fd, answer + got, 5 - got, 0)) > 0)
        got += n;
      ::_exit(got == 5 && answer[4] == dde::kAccepted ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -1 when the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The same user is accepted (0); the child running as nobody is hung up on (1).
  EXPECT_EQ(tryConnect(false), 0);
  EXPECT_EQ(tryConnect(true), 1);
  EXPECT_EQ(server.topics, 1);  // the other user's connect never reached it
}

TEST_F(DdeTest, TheClientTalksToNoServerOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process of another user";
  std::string path = dde::socketPath("Harvex");
  // A bare server that accepts anything, listening as root or as nobody.
  auto startRawServer = [&](bool asNobody) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      if (asNobody) becomeNobodyKeepingFileAccess();
      ::unlink(path.c_str());
      sockaddr_un address{};
      dde::socketAddress(path, address);
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
          ::listen(fd, 4) != 0)
        ::_exit(12);
      [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
      for (;;) {
        // Each connection gets one frame read, whatever it holds, then an empty kAccepted answer.
        int c = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK);
        if (c < 0) continue;
        dde::FrameReader reader;
        auto deadline = dde::Clock::now() + std::chrono::seconds(30);
        if (dde::receiveFrame(c, reader, deadline))
          dde::sendAll(c, dde::frame(dde::kAccepted, {}), deadline);
        ::close(c);
      }
    }
    char byte;
    // The child writes its byte after listen, so the client connects only once the socket accepts.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    children.push_back(pid);
  };
  startRawServer(false);
  // A listener run as root is the same user as the test, so the client takes its answer.
  EXPECT_NE(client.connect("Harvex", kTopic), nullptr);
  ::kill(children.back(), SIGKILL);
  ::waitpid(children.back(), nullptr, 0);
  children.pop_back();
  startRawServer(true);
  // The same listener run as nobody fails the client's peer check, so no conversation is made.
  EXPECT_EQ(client.connect("Harvex", kTopic), nullptr);
}

TEST(DdeWire, FramesSurviveArrivingInPieces) {
  std::string payload;
  dde::putU32(payload, 0x01020304);
  dde::putText(payload, std::string("a\0b", 3));
  std::string bytes = dde::frame(dde::kRequest, payload) + dde::frame(dde::kNoData, "");
  dde::FrameReader reader;
  std::vector<std::pair<char, std::string>> frames;
  // Feeding one byte at a time makes every frame arrive split at every possible point.
  for (char c : bytes) {
    reader.feed(&c, 1);
    // next yields nothing until a frame is complete, then each complete frame in turn.
    while (auto f = reader.next())
      frames.push_back(*f);
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].first, dde::kRequest);
  dde::PayloadReader in(frames[0].second);
  EXPECT_EQ(in.u32(), 0x01020304u);
  EXPECT_EQ(in.text(), std::string("a\0b", 3));
  EXPECT_TRUE(in.atEnd());
  // Reading past the end gives nullopt, not a value.
  EXPECT_EQ(in.u32(), std::nullopt);
  EXPECT_EQ(frames[1].first, dde::kNoData);

  dde::FrameReader oversized;
  std::string huge;
  // A length header one over kMaxFrame makes the reader fail at once, without waiting for that
  // many bytes.
  dde::putU32(huge, dde::kMaxFrame + 1);
  oversized.feed(huge.data(), huge.size());
  EXPECT_EQ(oversized.next(), std::nullopt);
  EXPECT_TRUE(oversized.failed());
}

}  // namespace
