/*
 * Maps a service name to its socket and lock file in a private runtime folder, and builds and
 * reads the length-prefixed frames sent over that socket. frame, putU32 and putText write
 * big-endian fields; FrameReader buffers received bytes and hands out whole frames, and
 * PayloadReader then takes fields off the front of one frame's payload. sendAll and receiveFrame
 * loop over a non-blocking socket, waiting with poll until a deadline the caller gives.
 */
#include "core/platform/DdeWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/Text.h"
#include "core/platform/SystemPaths.h"

namespace sifterly::dde {

namespace {

// Names already usable as file names are kept as they are; a leading dot is refused, which also
// rules out "." and "..".
bool plainName(std::string_view s) {
  if (s.empty() || s.size() > 64 || s[0] == '.') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
      return false;
  return true;
}

std::string fileBase(std::string_view service) {
  std::string folded = lowerAscii(service);
  // Folding to lower case first makes names that differ only in letter case share one socket and
  // one lock file.
  if (plainName(folded)) return folded;
  uint64_t h = 1469598103934665603ULL;  // FNV-1a: stable across runs and programs
  for (unsigned char c : folded) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  static const char digits[] = "0123456789abcdef";
  // A hashed name starts with "~", which plainName never accepts, so it cannot clash with a plain
  // name; its 16 hex digits run from the top nibble down.
  std::string out = "~";
  for (int shift = 60; shift >= 0; shift -= 4)
    out += digits[(h >> shift) & 15];
  return out;
}

int msLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped to 0, so a passed deadline makes poll return at once instead of taking a negative
  // value as no limit.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits for events on fd; false at the deadline or on a poll failure.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, msLeft(deadline));
    if (r > 0) return true;
    // After an interrupted poll the time left is worked out again, so retries never run past the
    // deadline.
    if (r == 0 || errno != EINTR) return false;
  }
}

}  // namespace

std::string socketFolder() {
  std::string runtime = runtimeDir();
  if (runtime.empty()) return {};
  std::string folder = runtime + "/dde";
  return ensurePrivateDir(folder) ? folder : std::string();
}

std::string socketPath(std::string_view service) {
  std::string folder = socketFolder();
  // For example, "Harvex" becomes the folder plus "/harvex.sock".
  return folder.empty() ? folder : folder + "/" + fileBase(service) + ".sock";
}

std::string lockPath(std::string_view service) {
  std::string folder = socketFolder();
  return folder.empty() ? folder : folder + "/" + fileBase(service) + ".lock";
}

void putU32(std::string& out, uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((n >> shift) & 0xff);
}

void putText(std::string& out, std::string_view text) {
  putU32(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}

std::string frame(char type, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + 5);
  // The length counts the type byte, so an empty payload still gives length 1 and a 5-byte frame;
  // next() treats length 0 as broken.
  putU32(out, static_cast<uint32_t>(payload.size() + 1));
  out += type;
  out.append(payload);
  return out;
}

std::optional<uint32_t> PayloadReader::u32() {
  if (data_.size() < 4) return std::nullopt;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n = (n << 8) | static_cast<unsigned char>(data_[i]);
  data_.remove_prefix(4);
  return n;
}

std::optional<uint8_t> PayloadReader::u8() {
  if (data_.empty()) return std::nullopt;
  auto b = static_cast<uint8_t>(data_[0]);
  data_.remove_prefix(1);
  return b;
}

std::optional<std::string> PayloadReader::text() {
  auto n = u32();
  // When the text is too short, its 4 length bytes have already been taken off the front.
  if (!n || *n > data_.size()) return std::nullopt;
  std::string s(data_.substr(0, *n));
  data_.remove_prefix(*n);
  return s;
}

std::string PayloadReader::rest() {
  std::string s(data_);
  data_ = {};
  return s;
}

std::optional<std::pair<char, std::string>> FrameReader::next() {
  // Once failed, the reader stays failed and hands out nothing more.
  if (failed_ || buffer_.size() < 4) return std::nullopt;
  PayloadReader head(std::string_view(buffer_).substr(0, 4));
  // Cannot be empty here: at least 4 bytes are present.
  uint32_t length = *head.u32();
  if (length == 0 || length > maxFrame_) {
    failed_ = true;
    return std::nullopt;
  }
  // A partial frame stays in the buffer until feed brings the rest.
  if (buffer_.size() < 4 + static_cast<std::size_t>(length)) return std::nullopt;
  std::pair<char, std::string> out{buffer_[4], buffer_.substr(5, length - 1)};
  buffer_.erase(0, 4 + static_cast<std::size_t>(length));
  return out;
}

bool peerIsOwnUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
    return false;
  return cred.uid == ::geteuid();
}

bool sendAll(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
      continue;
    // A zero-byte send, any other error, or the deadline passing ends it.
    return false;
  }
  return true;
}

std::optional<std::pair<char, std::string>> receiveFrame(int fd, FrameReader& reader,
                                                         Clock::time_point deadline) {
  for (;;) {
    // Frames already buffered come out before reading more, since one recv may bring several.
    if (auto f = reader.next()) return f;
    if (reader.failed()) return std::nullopt;
    char buf[16384];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      reader.feed(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLIN, deadline))
      continue;
    return std::nullopt;  // closed, failed, or the deadline passed
  }
}

int newSocket() {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must be strictly shorter than sun_path, so the zero byte left by memset still ends
  // it.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

}  // namespace sifterly::dde
