#pragma once

#include <string>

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
};

// The one instance of the running program.
Settings& settings();

}  // namespace sifterly
