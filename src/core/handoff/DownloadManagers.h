#pragma once

#include <cstdint>
#include <string>

namespace sifterly {

// Finding the two download managers at start-up. Harvex is a program reached
// by conversation; Duplon is a component class. Each leaves entries in the
// registry (and Harvex a HARVEX.INI beside its program file) that say where
// it is and where it downloads to. The managers' own registration writes the
// same names, so they live here once.

// The local-machine key whose default value is the full path of Harvex.
inline constexpr const char* kHarvexAppPathsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Harvex.exe";
// Harvex's job defaults beside its program file, and its folder in the
// current user's registry when there is no such file.
inline constexpr const char* kHarvexIniName = "HARVEX.INI";
inline constexpr const char* kHarvexIniSection = "Job defaults";
inline constexpr const char* kHarvexIniLocalDir = "LocalDir";
inline constexpr const char* kHarvexFoldersKey = "Software\\Harvex\\Groups\\Folders";
inline constexpr const char* kHarvexFoldersValue = "G0";
// The program file's name on this platform, as the search dialog names it.
inline constexpr const char* kHarvexProgramName = "harvex";

// Duplon's current-user keys: its build, and its default download folder.
inline constexpr const char* kDuplonKey = "Software\\Tamblor\\Duplon";
inline constexpr const char* kDuplonBuildValue = "Build";
inline constexpr const char* kDuplonUrlKey = "Software\\Tamblor\\Duplon\\Settings\\Url";
inline constexpr const char* kDuplonStoreInValue = "StoreIn";
// The first build whose component takes URLs the way they are sent.
inline constexpr int32_t kDuplonFirstBuild = 135;

// Process-wide state of the hand-off, filled by discovery at start-up. The
// path of Harvex's program file is the setting settings().HarvexPath, which
// outlives the process.
extern bool HarvexInstalled;
extern std::string HarvexLocalDir;  // empty, or ends in "/"
extern bool DuplonInstalled;
extern int32_t DuplonBuild;        // -1 until read; 0 when the key has no build
extern std::string DuplonStoreIn;  // empty, or ends in "/"

// Finds Harvex: the stored path when it names a file, else the App Paths
// entry, else (or when that names no file) the user is asked through the
// "Find Harvex application" dialog. Then reads HarvexLocalDir. Returns
// whether Harvex counts as found; the caller stores it in HarvexInstalled.
bool FindHarvex();
// Harvex's default download folder as Harvex at harvexPath keeps it: the
// "LocalDir" of the HARVEX.INI beside it when that file exists, otherwise
// the "G0" folder of its registry key. Empty, or ends in "/".
std::string ReadHarvexLocalDir(const std::string& harvexPath);

// Reads DuplonBuild and DuplonStoreIn; true for a build of 135 or later.
// The caller stores the result in DuplonInstalled.
bool FindDuplon();

// Puts the state above back to its values at program start (HarvexPath is
// the settings' business and stays).
void ResetDownloadManagers();

}  // namespace sifterly
