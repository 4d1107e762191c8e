#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sifterly {

// Clipboard format numbers as the conversation peers know them.
constexpr uint32_t CF_TEXT = 1;

// One open conversation with a server, on one service and topic. Requests
// block the caller up to their time-out. Ends with disconnect() or with the
// object.
class DdeConversation {
 public:
  ~DdeConversation();
  DdeConversation(const DdeConversation&) = delete;
  DdeConversation& operator=(const DdeConversation&) = delete;

  // One request transaction: the server's data for item in format, or
  // nullopt when there are none: the server answered without data, did not
  // answer within timeoutMs, went away, or the item is longer than 255
  // bytes (then no request is made). After a time-out or a lost server the
  // conversation is over (disconnected), so a late answer can never be
  // taken for the answer to a later request.
  std::optional<std::string> request(std::string_view item, uint32_t format, int timeoutMs);
  void disconnect();
  bool connected() const { return fd_ >= 0; }

 private:
  friend class DdeClient;
  explicit DdeConversation(int fd) : fd_(fd) {}
  int fd_;
  uint32_t nextId_ = 1;
};

// The client side of conversations, made once at start-up. Servers are found
// by service name (without regard to ASCII letter case) in the user's
// runtime folder; a server of another user is never talked to.
class DdeClient {
 public:
  static constexpr int kConnectTimeoutMs = 5000;

  // A conversation on service and topic; nullptr when no server of that
  // service runs, it refuses the topic, it runs as another user, it does not
  // answer within timeoutMs, the service name is empty, or a name is longer
  // than 255 bytes.
  std::unique_ptr<DdeConversation> connect(std::string_view service, std::string_view topic,
                                           int timeoutMs = kConnectTimeoutMs);
};

}  // namespace sifterly
