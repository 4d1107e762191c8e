/*
 * Names the managers' folders and log paths under dataHome and checks whether a process still
 * runs. managerDataDir and makePrivateFolder create a folder with mode 0700, while jobLogPath only
 * names the log and leaves its folder to the log's first write.
 */
#include "managers/ManagerFiles.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/base/Text.h"
#include "core/platform/SystemPaths.h"

namespace sifterly::managers {

std::string managerDataDir(const std::string& name) {
  std::string dir = dataHome() + "/" + name;
  makePrivateFolder(dir);
  return dir;
}

bool makePrivateFolder(const std::string& folder) {
  if (directoryExists(folder)) return true;
  std::string parent = extractFilePath(folder);
  // Parents get forceDirectories' own mode; only the last folder gets 0700.
  if (parent.size() > 1) forceDirectories(parent);
  // A mkdir that fails because the folder has appeared meanwhile still counts as success.
  return ::mkdir(folder.c_str(), 0700) == 0 || directoryExists(folder);
}

std::string jobLogPath(const std::string& name) {
  return dataHome() + "/" + name + "/jobs.log";
}

bool processRuns(int pid) {
  if (pid <= 0) return false;
  // Signal 0 only probes, so a permission error still means the process exists; only ESRCH ends
  // here.
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The state follows the command name, which ends at the last ")".
  std::size_t paren = line.rfind(')');
  // For "12 (a) b) Z 1" the last ")" is followed by state Z, a zombie; a line with no ")" or too
  // short counts as running.
  return paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'Z';
}

}  // namespace sifterly::managers
