/*
 * Reads and writes the registry entries by which senders find Harvex and Duplon, and derives each
 * manager's download folder from them. It also reaches a running manager through its System topic
 * to ask for its status or to end it. Reads go through stringValue, which turns a missing key, a
 * missing value or a registry exception into nullopt. Writes go through writeString, which throws
 * Exception, so a register function stops at the first failed write. Registering keeps a download
 * folder that is already set and writes the default only when none is set.
 */
#include "managers/Registration.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/handoff/DownloadManagers.h"
#include "core/handoff/IDuplon.h"
#include "core/platform/Com.h"
#include "core/platform/DdeClient.h"
#include "core/platform/Registry.h"
#include "core/platform/SystemPaths.h"
#include "managers/JobNames.h"
#include "managers/ManagerFiles.h"

namespace sifterly::managers {

namespace {

std::optional<std::string> stringValue(RegistryRoot root, const std::string& key,
                                       const std::string& name) {
  try {
    Registry reg(root);
    // A value that exists but is empty comes back as an empty string, unlike a missing one.
    if (reg.openKey(key, false) && reg.valueExists(name)) return reg.readString(name);
  } catch (const Exception&) {
  }
  return std::nullopt;
}

void writeString(RegistryRoot root, const std::string& key, const std::string& name,
                 const std::string& value) {
  Registry reg(root);
  if (!reg.openKey(key, true)) throw Exception("Failed to set data for '" + name + "'");
  reg.writeString(name, value);
}

std::string classKey() {
  return "CLSID\\" + guidToString(CLSID_Duplon);
}

}  // namespace

std::string harvexDownloadFolder(const std::string& program) {
  std::string local = ReadHarvexLocalDir(program);
  // A LocalDir of "/data/dl/" gives "/data/dl"; with none, the user's download folder + "/Harvex".
  return local.empty() ? userDownloadDir() + "/Harvex" : withoutSeparator(local);
}

bool harvexRegistered() {
  auto path = stringValue(RegistryRoot::LocalMachine, kHarvexAppPathsKey, "");
  // The key's default value names the program; a path to a removed file counts as unregistered.
  return path && fileExists(*path);
}

std::string registerHarvex(const std::string& program) {
  writeString(RegistryRoot::LocalMachine, kHarvexAppPathsKey, "", program);
  std::string done = "App Paths entry: " + program + "\n";
  std::string current = ReadHarvexLocalDir(program);
  // A folder already set, from either place ReadHarvexLocalDir reads, is left untouched and only
  // reported.
  if (!current.empty()) return done + "Download folder kept: " + withoutSeparator(current) + "\n";
  // The folder is the user's own, in the user's registry: a file beside the
  // program would give every later user the first one's folder.
  std::string folder = userDownloadDir() + "/Harvex";
  writeString(RegistryRoot::CurrentUser, kHarvexFoldersKey, kHarvexFoldersValue, folder);
  return done + "Download folder: " + folder + "\n";
}

std::string duplonDownloadFolder() {
  auto storeIn = stringValue(RegistryRoot::CurrentUser, kDuplonUrlKey, kDuplonStoreInValue);
  // An empty StoreIn counts as unset and gives the default.
  return storeIn && !storeIn->empty() ? withoutSeparator(*storeIn) : userDownloadDir() + "/Duplon";
}

std::string duplonProgram() {
  return stringValue(RegistryRoot::ClassesRoot, classKey() + "\\LocalServer32", "")
      .value_or(std::string());
}

bool duplonRegistered() {
  auto library = stringValue(RegistryRoot::ClassesRoot, classKey() + "\\InprocServer32", "");
  // Both a library entry naming an existing file and a high enough build under the user's key are
  // needed.
  if (!library || !fileExists(*library)) return false;
  try {
    Registry reg(RegistryRoot::CurrentUser);
    // A build below kDuplonFirstBuild, a missing key or value, or a read error means unregistered.
    return reg.openKey(kDuplonKey, false) && reg.valueExists(kDuplonBuildValue) &&
           reg.readInteger(kDuplonBuildValue) >= kDuplonFirstBuild;
  } catch (const Exception&) {
    return false;
  }
}

std::string registerDuplon(const std::string& program, const std::string& library) {
  // Entries are written library class, program, then build; an exception partway leaves the
  // earlier entries in place.
  registerInprocServer(CLSID_Duplon, library);
  writeString(RegistryRoot::ClassesRoot, classKey() + "\\LocalServer32", "", program);
  {
    Registry reg(RegistryRoot::CurrentUser);
    if (!reg.openKey(kDuplonKey, true)) throw Exception("Failed to set data for 'Build'");
    reg.writeInteger(kDuplonBuildValue, kDuplonBuild);
  }
  std::string done = "Class " + guidToString(CLSID_Duplon) + ": " + library + "\n" +
                     "Program: " + program + "\nBuild: " + std::to_string(kDuplonBuild) + "\n";
  auto storeIn = stringValue(RegistryRoot::CurrentUser, kDuplonUrlKey, kDuplonStoreInValue);
  // The kept StoreIn is reported as stored, trailing "/" included.
  if (storeIn && !storeIn->empty()) return done + "Download folder kept: " + *storeIn + "\n";
  std::string folder = userDownloadDir() + "/Duplon";
  writeString(RegistryRoot::CurrentUser, kDuplonUrlKey, kDuplonStoreInValue, folder);
  return done + "Download folder: " + folder + "\n";
}

std::optional<std::string> runningManagerStatus(const std::string& service) {
  DdeClient client;
  auto conversation = client.connect(service, kSystemTopic);
  if (!conversation) return std::nullopt;
  // The wait is bounded at 5000 ms; no answer gives nullopt.
  auto status = conversation->request("Status", CF_TEXT, 5000);
  conversation->disconnect();
  return status;
}

QuitResult quitRunningManager(const std::string& service) {
  DdeClient client;
  auto conversation = client.connect(service, kSystemTopic);
  if (!conversation) return QuitResult::NotRunning;
  // Pid is asked before Quit, because the process id is needed to wait for the manager's end.
  auto pid = conversation->request("Pid", CF_TEXT, 5000);
  conversation->request("Quit", CF_TEXT, 5000);
  conversation->disconnect();
  // An unanswered Pid or a non-number gives 0, which processRuns treats as not running, so the
  // result is Ended at once.
  int id = pid ? std::atoi(pid->c_str()) : 0;
  // It cancels its jobs first, which takes a moment.
  for (int i = 0; i < 1000 && processRuns(id); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return processRuns(id) ? QuitResult::StillRunning : QuitResult::Ended;
}

}  // namespace sifterly::managers
