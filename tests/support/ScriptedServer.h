#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sifterly::test {

// A TCP server on 127.0.0.1 (a free port) that plays a script on each
// connection it accepts, one connection after another, on a thread of its
// own: read the request, send exact bytes (one send per step, so chunks
// arrive split the way the script splits them; one step joins them), pause,
// reset the connection, close it, or hold it open without answering. It
// records the bytes each connection sent. Connections beyond the scripts
// given are closed at once. Stopped when the object goes.
class ScriptedServer {
 public:
  struct Step {
    enum Kind { ReadRequest, Send, Pause, Reset, Close, Hold } kind;
    std::string bytes;  // Send
    int ms = 0;         // Pause
  };
  using Script = std::vector<Step>;

  // Reads until the end of a request header (an empty line) or the peer's close.
  static Step readRequest() { return {Step::ReadRequest, {}, 0}; }
  static Step send(std::string bytes) { return {Step::Send, std::move(bytes), 0}; }
  static Step pause(int ms) { return {Step::Pause, {}, ms}; }
  // Closes with a reset (RST) instead of an orderly close.
  static Step reset() { return {Step::Reset, {}, 0}; }
  // Orderly close: the end of every script that does not reset or hold.
  static Step close() { return {Step::Close, {}, 0}; }
  // Never answers; ends when the peer closes or the server stops.
  static Step hold() { return {Step::Hold, {}, 0}; }

  ScriptedServer();
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  // The script for the next connection not yet scripted.
  void addConnection(Script script);
  // The usual exchange: read the request, send the response whole, close.
  void respond(const std::string& response);
  // Each piece in its own send, with pauseMs between pieces.
  void respondInPieces(const std::vector<std::string>& pieces, int pauseMs = 30);

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by path.
  std::string url(const std::string& path = "/") const;
  // The bytes received on each connection so far, in order of acceptance.
  std::vector<std::string> requests() const;
  int connectionCount() const;
  // Waits until n connections have finished their scripts (false after timeoutMs).
  bool waitForFinished(int n, int timeoutMs = 10000) const;

 private:
  void run();
  void serve(int fd, const Script& script, std::size_t index);
  bool waitReadable(int fd, int timeoutMs);  // false when stopping
  void record(std::size_t index, const char* data, std::size_t n);

  int listenFd_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Script> scripts_;
  std::vector<std::string> requests_;
  int finished_ = 0;
  bool stopping_ = false;
};

}  // namespace sifterly::test
