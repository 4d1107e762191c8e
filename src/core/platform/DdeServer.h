#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sifterly {

class FileLock;

// The server side of conversations: one service, any number of clients of
// this user at once, each on the topic it asked for. Everything happens in
// the calls below on the caller's thread, so the server runs inside a plain
// loop (waitAndProcess) or inside another event loop that watches pollFd()
// and calls processEvents() when it is readable (a QSocketNotifier will do).
//
//   DdeServer server("Harvex",
//       [](const std::string& topic) { return topic == "WWW_OpenURL"; },
//       [](const std::string& topic, const std::string& item, uint32_t format)
//           -> std::optional<std::string> { return std::string(); });
//   if (!server.registerService()) ...;   // another one runs already
//   Process::signalReady();                // for whoever started this program
//   for (;;) server.waitAndProcess(-1);
class DdeServer {
 public:
  // Whether to hold a conversation on this topic (topic names as the client
  // wrote them).
  using TopicHandler = std::function<bool(const std::string& topic)>;
  // The answer to a request: data, or nullopt for none. An exception thrown
  // here is answered as none.
  using RequestHandler = std::function<std::optional<std::string>(
      const std::string& topic, const std::string& item, uint32_t format)>;

  DdeServer(std::string service, TopicHandler acceptTopic, RequestHandler answer);
  ~DdeServer();  // unregisters
  DdeServer(const DdeServer&) = delete;
  DdeServer& operator=(const DdeServer&) = delete;

  // Makes the service reachable. False when another server of the same
  // service name (in any letter case) runs for this user, the name is empty
  // or longer than 255 bytes, or the socket cannot be made.
  bool registerService();
  // Ends every conversation and takes the service away.
  void unregisterService();
  bool registered() const { return listenFd_ >= 0; }
  const std::string& service() const { return service_; }

  // A descriptor that is readable whenever there is work for processEvents.
  int pollFd() const { return epollFd_; }
  // Does all the work there is now, without waiting.
  void processEvents();
  // Waits up to timeoutMs (-1: no limit) for work, then does it.
  void waitAndProcess(int timeoutMs);

 private:
  struct Connection;
  void accept();
  bool shedOne();
  void handleReadable(uint64_t id);
  void handleWritable(uint64_t id);
  // Answers what the connection's frames ask; false when it is to close.
  bool handleFrames(Connection& c);
  void queue(uint64_t id, Connection& c, const std::string& frame);
  void flush(uint64_t id, Connection& c);
  void close(uint64_t id);

  std::string service_;
  TopicHandler acceptTopic_;
  RequestHandler answer_;
  std::unique_ptr<FileLock> lock_;
  std::string socketPath_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  int spareFd_ = -1;  // given up to take a connection when out of descriptors
  bool listenerResting_ = false;
  uint64_t nextId_ = 1;
  std::map<uint64_t, std::unique_ptr<Connection>> connections_;
};

}  // namespace sifterly
