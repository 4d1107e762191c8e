#include "core/handoff/DownloadManagers.h"

#include <optional>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/base/Prompts.h"
#include "core/platform/Profile.h"
#include "core/platform/Registry.h"
#include "core/settings/Settings.h"

namespace sifterly {

bool HarvexInstalled = false;
std::string HarvexLocalDir;
bool DuplonInstalled = false;
int32_t DuplonBuild = -1;
std::string DuplonStoreIn;

namespace {

// A non-empty folder gets the trailing separator that file names are
// appended to.
std::string withSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A string value of an existing key; nullopt when the key or the value is
// missing or the value is no string. Discovery only reads what other
// programs wrote, so an entry of the wrong type counts as absent rather
// than stopping the program's start.
std::optional<std::string> readStringValue(RegistryRoot root, const char* key, const char* name) {
  Registry reg(root);
  if (!reg.openKey(key, false)) return std::nullopt;
  if (!reg.valueExists(name)) return std::nullopt;
  try {
    return reg.readString(name);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// The search dialog: the chosen file when one that exists was confirmed.
std::optional<std::string> askForHarvex(const std::string& current) {
  FileDialogSpec request;
  request.title = "Find Harvex application";
  request.filter = std::string("Harvex (") + kHarvexProgramName + ")|" + kHarvexProgramName;
  request.hideReadOnly = true;
  request.pathMustExist = true;
  request.fileMustExist = true;
  if (!current.empty()) request.initialDir = extractFilePath(current);
  auto chosen = prompts().openFileName(request);
  if (chosen && !chosen->empty() && fileExists(*chosen)) return chosen;
  return std::nullopt;
}

}  // namespace

bool FindHarvex() {
  std::string& path = settings().HarvexPath;
  bool found = !path.empty() && fileExists(path);
  if (!found) {
    if (auto registered = readStringValue(RegistryRoot::LocalMachine, kHarvexAppPathsKey, "")) {
      // The entry counts even when its file is gone; the dialog below still
      // asks for the file.
      path = *registered;
      found = true;
    }
  }
  if (path.empty() || !fileExists(path)) {
    auto chosen = askForHarvex(path);
    path = chosen ? *chosen : std::string();
    if (chosen) found = true;
  }
  if (!path.empty() && fileExists(path)) HarvexLocalDir = ReadHarvexLocalDir(path);
  return found;
}

bool FindDuplon() {
  {
    Registry reg(RegistryRoot::CurrentUser);
    if (reg.openKey(kDuplonKey, false)) {
      DuplonBuild = 0;
      if (reg.valueExists(kDuplonBuildValue)) {
        try {
          DuplonBuild = reg.readInteger(kDuplonBuildValue);
        } catch (const Exception&) {
          // A build that is no number is no build that takes URLs.
        }
      }
    }
  }
  if (auto storeIn = readStringValue(RegistryRoot::CurrentUser, kDuplonUrlKey, kDuplonStoreInValue))
    DuplonStoreIn = withSeparator(*storeIn);
  return DuplonBuild >= kDuplonFirstBuild;
}

std::string ReadHarvexLocalDir(const std::string& harvexPath) {
  std::string ini = extractFilePath(harvexPath) + kHarvexIniName;
  if (fileExists(ini))
    return withSeparator(ReadProfileString(ini, kHarvexIniSection, kHarvexIniLocalDir, ""));
  auto folder = readStringValue(RegistryRoot::CurrentUser, kHarvexFoldersKey, kHarvexFoldersValue);
  return folder ? withSeparator(*folder) : std::string();
}

void ResetDownloadManagers() {
  HarvexInstalled = false;
  HarvexLocalDir.clear();
  DuplonInstalled = false;
  DuplonBuild = -1;
  DuplonStoreIn.clear();
}

}  // namespace sifterly
