/*
 * Opens conversations with a server over a local stream socket found from the service name, and
 * carries request transactions on them. connect sends a frame with the protocol version, service
 * and topic, and returns the conversation only once an accepted frame comes back. request tags
 * each frame with a fresh id and reads frames until the answer with that id arrives. A failed
 * send, a time-out or an unexpected frame closes the socket for good.
 */
#include "core/platform/DdeClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/platform/DdeWire.h"

namespace sifterly {

using dde::Clock;

namespace {

bool validName(std::string_view name) {
  return name.size() <= dde::kMaxName;
}

}  // namespace

std::unique_ptr<DdeConversation> DdeClient::connect(std::string_view service,
                                                    std::string_view topic, int timeoutMs) {
  if (service.empty() || !validName(service) || !validName(topic)) return nullptr;
  // One deadline covers the connect retries, the send and the wait for the answer together.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_un address{};
  if (!dde::socketAddress(dde::socketPath(service), address)) return nullptr;
  int fd = dde::newSocket();
  if (fd < 0) return nullptr;
  // Owned from here on, so every early return below closes the socket through the destructor.
  std::unique_ptr<DdeConversation> conversation(new DdeConversation(fd));
  for (;;) {
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    // A full queue of a busy server: try again for a while. Anything else
    // (no socket, nobody listening) means there is no server.
    if ((errno != EAGAIN && errno != EINTR) || Clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!dde::peerIsOwnUser(fd)) return nullptr;

  std::string payload;
  payload += static_cast<char>(dde::kVersion);
  dde::putText(payload, service);
  dde::putText(payload, topic);
  if (!dde::sendAll(fd, dde::frame(dde::kConnect, payload), deadline)) return nullptr;
  dde::FrameReader reader;
  auto answer = dde::receiveFrame(fd, reader, deadline);
  if (!answer || answer->first != dde::kAccepted) return nullptr;
  return conversation;
}

DdeConversation::~DdeConversation() {
  disconnect();
}

void DdeConversation::disconnect() {
  if (fd_ >= 0) ::close(fd_);
  // From here on request returns nullopt at once, and a second call to disconnect does nothing.
  fd_ = -1;
}

std::optional<std::string> DdeConversation::request(std::string_view item, uint32_t format,
                                                    int timeoutMs) {
  if (fd_ < 0 || item.size() > dde::kMaxName) return std::nullopt;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  uint32_t id = nextId_++;
  std::string payload;
  dde::putU32(payload, id);
  dde::putU32(payload, format);
  dde::putText(payload, item);
  if (!dde::sendAll(fd_, dde::frame(dde::kRequest, payload), deadline)) {
    disconnect();
    return std::nullopt;
  }
  dde::FrameReader reader;
  for (;;) {
    auto answer = dde::receiveFrame(fd_, reader, deadline);
    if (!answer) break;  // no answer in time, or the server is gone
    dde::PayloadReader data(answer->second);
    auto answeredId = data.u32();
    // Frames that carry another id, or no id at all, are read past.
    if (!answeredId || *answeredId != id) continue;  // not the answer to this request
    if (answer->first == dde::kData) return data.rest();
    if (answer->first == dde::kNoData) return std::nullopt;
    // Any other frame type ends the conversation, just as a time-out does.
    break;
  }
  disconnect();
  return std::nullopt;
}

}  // namespace sifterly
