#pragma once

#include <string>

namespace sifterly {

// The user's download folder: XDG_DOWNLOAD_DIR of the user-dirs.dirs file in
// the configuration folder ("$HOME/..." expanded), else "Downloads" in the
// home folder. Never ends in "/" (unless it is "/").
std::string downloadFolder();

}  // namespace sifterly
