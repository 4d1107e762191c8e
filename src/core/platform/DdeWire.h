#pragma once

#include <sys/un.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sifterly {

// What the conversation client and server share: where a service's socket
// lives and the frames they exchange over it.
//
// Every message is one frame: a 4-byte big-endian length, then that many
// bytes, of which the first is the frame type. Texts inside a payload are a
// 4-byte big-endian length and the bytes.
//
//   client -> server  'C' connect   version 1 (1 byte), service, topic
//   server -> client  'A' accepted  (empty)  or  'R' refused (empty, then the end)
//   client -> server  'Q' request   id (4), format (4), item
//   server -> client  'D' data      id (4), the data bytes (the rest)
//                     'N' no data   id (4)
//
// Disconnecting is closing the socket.
namespace dde {

// Names of services, topics and items are limited like the original
// platform's string handles.
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxFrame = 16 * 1024 * 1024;
// What a client may send: a connect or a request frame, names included, is
// far below this; anything longer is no frame of a client.
constexpr std::size_t kMaxClientFrame = 4096;
constexpr uint8_t kVersion = 1;

enum FrameType : char {
  kConnect = 'C',
  kAccepted = 'A',
  kRefused = 'R',
  kRequest = 'Q',
  kData = 'D',
  kNoData = 'N',
};

using Clock = std::chrono::steady_clock;

// The folder of the sockets, "dde" in the user's runtime folder, made
// private when needed; empty when it cannot be had.
std::string socketFolder();
// The socket and lock file of a service, by its name folded to lower case
// (names that are long or hold other bytes than letters, digits, ".", "-"
// and "_" are hashed). Empty when the folder cannot be had.
std::string socketPath(std::string_view service);
std::string lockPath(std::string_view service);

// A frame of the given type and payload, ready to send.
std::string frame(char type, std::string_view payload);
void putU32(std::string& out, uint32_t n);
void putText(std::string& out, std::string_view text);

// Reads a payload from the front.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view data) : data_(data) {}
  std::optional<uint32_t> u32();
  std::optional<uint8_t> u8();
  std::optional<std::string> text();
  std::string rest();
  bool atEnd() const { return data_.empty(); }

 private:
  std::string_view data_;
};

// Collects bytes as they arrive and hands out whole frames.
class FrameReader {
 public:
  explicit FrameReader(std::size_t maxFrame = kMaxFrame) : maxFrame_(maxFrame) {}
  void feed(const char* data, std::size_t size) { buffer_.append(data, size); }
  // The next whole frame's type and payload; nullopt when more bytes are
  // needed. A frame that is empty or longer than the reader's limit sets
  // failed().
  std::optional<std::pair<char, std::string>> next();
  bool failed() const { return failed_; }

 private:
  std::size_t maxFrame_;
  std::string buffer_;
  bool failed_ = false;
};

// True when the peer of a connected Unix socket runs as this user.
bool peerIsOwnUser(int fd);

// Blocking helpers over a non-blocking socket, each ending at the deadline:
// sends the whole text; reads until reader has a frame. A closed or failed
// socket and the deadline both end them with false / nullopt.
bool sendAll(int fd, std::string_view data, Clock::time_point deadline);
std::optional<std::pair<char, std::string>> receiveFrame(int fd, FrameReader& reader,
                                                         Clock::time_point deadline);

// A non-blocking Unix stream socket (close-on-exec); -1 on failure.
int newSocket();
// Fills a socket address with path; false when the path is too long.
bool socketAddress(const std::string& path, sockaddr_un& address);

}  // namespace dde
}  // namespace sifterly
