#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sifterly::managers {

// How the stand-in managers make themselves known, the way the program
// looks for them, and where they download when a job names no file.

// Conversation services: Harvex takes jobs on "WWW_OpenURL"; both answer
// on "System" the items "Pid" (their process id) and "Quit" (end now).
inline constexpr const char* kHarvexService = "Harvex";
inline constexpr const char* kHarvexJobTopic = "WWW_OpenURL";
inline constexpr const char* kDuplonService = "Duplon";
inline constexpr const char* kSystemTopic = "System";

// The build Duplon's registration states.
inline constexpr int32_t kDuplonBuild = 140;
// Duplon's component library, beside its program.
inline constexpr const char* kDuplonLibraryName = "iduplon.so";

// Harvex's download folder: its LocalDir (HARVEX.INI beside program, or
// the registry's "G0") without the trailing "/", or the built-in default,
// the user's download folder + "/Harvex".
std::string harvexDownloadFolder(const std::string& program);
// True when the App Paths entry names a file that exists.
bool harvexRegistered();
// Writes the App Paths entry with program and, when the user has no
// download folder yet, the user's registry value "G0" (never a file beside
// the program, which all users share; one that exists is still read).
// Returns what it did, one line each; throws Exception when the registry
// cannot be written.
std::string registerHarvex(const std::string& program);

// Duplon's download folder: its "StoreIn" value without the trailing "/",
// or the built-in default, the user's download folder + "/Duplon".
std::string duplonDownloadFolder();
// The program the component library hands jobs to: the class's
// LocalServer32 entry. Empty when there is none.
std::string duplonProgram();
// True when the class's library exists and the build is 135 or later.
bool duplonRegistered();
// Writes the class (library and program), the build and, when it has none
// yet, "StoreIn". Returns what it did; throws Exception on failure.
std::string registerDuplon(const std::string& program, const std::string& library);

// Asks the running manager of service to end, and waits (up to ten
// seconds) until it has.
enum class QuitResult { NotRunning, Ended, StillRunning };
QuitResult quitRunningManager(const std::string& service);
// The queue of the running manager of service, as its "Status" answers it;
// nullopt when none runs (or it does not answer).
std::optional<std::string> runningManagerStatus(const std::string& service);

}  // namespace sifterly::managers
