#pragma once

#include <string>

namespace sifterly::managers {

// Where the stand-in download managers keep their files. Paths never end in
// "/". The user's download folder is userDownloadDir()
// (core/platform/SystemPaths.h).

// The manager's own folder, $XDG_DATA_HOME/NAME (~/.local/share/NAME),
// made (mode 0700) when missing. Its job log and, for Duplon, its queue
// live there.
std::string managerDataDir(const std::string& name);

// Makes folder with mode 0700 (its parents as usual) when missing; one that
// exists is left as it is. True when it exists afterwards.
bool makePrivateFolder(const std::string& folder);

// The job log of a manager, in managerDataDir(name) (made by the first
// line written).
std::string jobLogPath(const std::string& name);

// True while the process pid runs (a zombie has ended).
bool processRuns(int pid);

}  // namespace sifterly::managers
