/*
 * Keeps the address history newest first without duplicates, and holds the one Settings instance,
 * built on the first call to settings().
 */
#include "core/settings/Settings.h"

namespace sifterly {

void Settings::RememberAddress(const std::string& address) {
  std::erase(AddressHistory, address);
  AddressHistory.insert(AddressHistory.begin(), address);
  if (AddressHistory.size() > kAddressHistorySize) AddressHistory.resize(kAddressHistorySize);
}

Settings& settings() {
  static Settings instance;
  return instance;
}

}  // namespace sifterly
