#pragma once

#include "core/base/LineList.h"
#include "core/settings/Settings.h"

namespace sifterly {

// The settings as the registry keeps them: the current user's key
// "Software\Tessaly\Sifterly" with "UseProxy", "DirFromURL", "Proxy",
// "ProxyPort", "IgnoreErrors", "Labels" and "HarvexPath" ("Favorite" is kept
// by the hand-off's own code). On/off values are 32-bit integers of which
// only the lowest 8 bits count when read; they are written as 1 or 0. The tag
// list is one string, every entry followed by CR LF.
class SettingsStore {
 public:
  static constexpr const char* kKey = "Software\\Tessaly\\Sifterly";

  // Reads every stored value into s and labels in the order UseProxy,
  // DirFromURL, Proxy, ProxyPort, IgnoreErrors, Labels, HarvexPath; a missing
  // value keeps what s holds, a missing "Labels" sets labels to
  // defaultLabels. The key is created when missing; when it cannot be opened
  // everything keeps its default. Then the file type is registered with the
  // desktop when it is not yet. Throws Exception ("Invalid data type for
  // '%s'", "Failed to set data for '%s'") and leaves the values after the
  // failing one as they were.
  static void LoadSettings(Settings& s, LineList& labels, const LineList& defaultLabels);

  // Writes every value, changed or not, in the same order. Writes nothing
  // when the key cannot be opened; a failing write throws Exception "Failed
  // to set data for '%s'", and the values after it are not written.
  static void SaveSettings(const Settings& s, const LineList& labels);

  // An on/off value as stored: only the lowest 8 bits count.
  static bool OnOff(int stored) { return (stored & 0xFF) != 0; }
};

}  // namespace sifterly
