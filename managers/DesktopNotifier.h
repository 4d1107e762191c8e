#pragma once

#include <string>

namespace sifterly::managers {

class DownloadQueue;

// Desktop notifications through the freedesktop notification service on the
// session bus. Without a session bus (or without the service) nothing is
// shown and nothing waits: a notification is sent, never answered.
class DesktopNotifier {
 public:
  explicit DesktopNotifier(std::string appName) : appName_(std::move(appName)) {}

  void notify(const std::string& summary, const std::string& body) const;

  // Tells the user of every job of queue that fails, with its URL and the
  // reason, and of the end of the queue's work.
  void watch(DownloadQueue& queue) const;

 private:
  std::string appName_;
};

}  // namespace sifterly::managers
