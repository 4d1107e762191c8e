#pragma once

#include <string>
#include <vector>

namespace sifterly {

// How the download managers beside the two original ones are reached: aria2's
// RPC address and secret and whether the program may start an aria2 of its
// own, KGet's folder, and the user's command templates. Kept under the
// settings key's sub-key "DownloadManagers", written when the user confirms
// Options > Download managers... (never at exit, so a program that never
// opens that dialog writes nothing new).
struct DownloadManagerSettings {
  static constexpr const char* kKey = "Software\\Tessaly\\Sifterly\\DownloadManagers";
  static constexpr const char* kDefaultAria2Address = "http://127.0.0.1:6800/jsonrpc";

  std::string Aria2Address = kDefaultAria2Address;
  std::string Aria2Secret;
  bool Aria2OwnInstance = true;
  std::string KGetFolder;  // empty: the user's download folder
  std::vector<std::string> CommandTemplates;

  // Reads the stored values over the defaults; a missing key or value keeps
  // the default. Throws Exception for a value of the wrong type.
  static DownloadManagerSettings Load();
  // Writes every value; throws Exception "Failed to set data for '%s'".
  void Save() const;
};

}  // namespace sifterly
