#pragma once

#include <string>

namespace sifterly {

// KGet on the D-Bus session bus: service "org.kde.kget", object "/KGet",
// interface "org.kde.kget.main", whose addTransfer(src, destDir, start)
// takes a URL into a folder.
class KGetBus {
 public:
  static constexpr const char* kService = "org.kde.kget";
  static constexpr const char* kPath = "/KGet";
  static constexpr const char* kInterface = "org.kde.kget.main";

  // KGet counts as found when its service runs on the session bus or the bus
  // can start it (activatable). False without a session bus.
  static bool Found();

  // Hands url to KGet, to be saved in destDir and started at once. Empty on
  // success, otherwise the reason (the bus's error message).
  static std::string AddTransfer(const std::string& url, const std::string& destDir,
                                 bool start = true);
};

}  // namespace sifterly
