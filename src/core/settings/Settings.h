#pragma once

#include <string>
#include <vector>

namespace sifterly {

// The process-wide settings, read at start-up and written back at exit under
// the current user's key "Software\Tessaly\Sifterly". The tag list lives in
// the importer and is stored beside these as "Labels".
struct Settings {
  bool UseProxy = false;
  std::string Proxy;
  std::string ProxyPort = "80";
  bool DirFromURL = false;
  bool IgnoreErrors = true;
  std::string HarvexPath;
  int Favorite = -1;  // 1 Harvex, 2 Duplon, -1 none chosen yet
  // File > Open address: the addresses opened last, newest first, at most
  // kAddressHistorySize; stored as "AddressHistory" once there is one.
  std::vector<std::string> AddressHistory;
  static constexpr std::size_t kAddressHistorySize = 20;
  // Puts address first in AddressHistory (once) and drops the oldest past
  // the limit.
  void RememberAddress(const std::string& address);
};

// The one instance of the running program.
Settings& settings();

}  // namespace sifterly
