#pragma once

#include <string>

namespace sifterly {

// Where the program finds itself and keeps its per-user files. Paths follow
// Linux rules and never end in "/" unless a function says so.

// The full path of the running program file (empty when /proc is missing).
std::string programFilePath();

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config.
std::string configHome();
// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
std::string dataHome();
// $XDG_STATE_HOME when it is an absolute path, otherwise ~/.local/state.
std::string stateHome();
// $HOME when it is an absolute path, otherwise the home folder of the user's
// account ("/" when there is none).
std::string homeDirectory();

// The user's download folder: XDG_DOWNLOAD_DIR of the user's
// $XDG_CONFIG_HOME/user-dirs.dirs when it names one, otherwise
// $HOME/Downloads.
std::string userDownloadDir();

// Makes sure path is a folder that only this user can enter: created with
// mode 0700 when missing; when it exists it must be a real folder (no link)
// owned by this user. One of ours that others could enter or that is no
// folder is removed and made anew, since anything inside may have been
// planted; one owned by somebody else is refused (false).
bool ensurePrivateDir(const std::string& path);

// The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path to
// a private folder of this user, otherwise the private folder
// "$TMPDIR/sifterly-UID" (TMPDIR defaulting to /tmp), otherwise, when that
// name is taken by somebody else, "$XDG_CACHE_HOME/sifterly-runtime" (made
// private). Empty when none can be had.
std::string runtimeDir();

// The program's private temporary folder, ending in "/" so that a file name
// can be appended: "sifterly" in the runtime folder, or, when the usual one
// is taken by somebody else, a fresh private folder made for this process.
// Throws Exception when no private folder can be made: a shared,
// world-writable folder is never used instead.
std::string tempDirectory();

}  // namespace sifterly
