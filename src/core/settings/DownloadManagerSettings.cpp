/*
 * Loads and saves the download-manager settings through Registry under kKey of the current user's
 * root. Load starts from the struct defaults and overwrites only values that exist. Save opens the
 * key for writing, writes the four texts in one call, then the integer.
 */
#include "core/settings/DownloadManagerSettings.h"

#include "core/base/Exception.h"
#include "core/base/LineList.h"
#include "core/platform/Registry.h"

namespace sifterly {

DownloadManagerSettings DownloadManagerSettings::Load() {
  DownloadManagerSettings s;
  Registry reg(RegistryRoot::CurrentUser);
  if (!reg.openKey(kKey, false)) return s;
  auto readText = [&reg](const char* name, std::string& value) {
    if (reg.valueExists(name)) value = reg.readString(name);
  };
  readText("Aria2Address", s.Aria2Address);
  readText("Aria2Secret", s.Aria2Secret);
  // Only the low byte is tested, so a stored 256 reads as false.
  if (reg.valueExists("Aria2OwnInstance"))
    s.Aria2OwnInstance = (reg.readInteger("Aria2OwnInstance") & 0xFF) != 0;
  readText("KGetFolder", s.KGetFolder);
  if (reg.valueExists("Commands")) {
    // A stored list replaces the defaults entirely, and empty lines are dropped.
    s.CommandTemplates.clear();
    for (std::string& line : splitLines(reg.readString("Commands")))
      if (!line.empty()) s.CommandTemplates.push_back(std::move(line));
  }
  reg.closeKey();
  return s;
}

void DownloadManagerSettings::Save() const {
  Registry reg(RegistryRoot::CurrentUser);
  if (!reg.openKey(kKey, true)) throw Exception("Failed to set data for 'DownloadManagers'");
  reg.writeStrings({{"Aria2Address", Aria2Address},
                    {"Aria2Secret", Aria2Secret},
                    {"KGetFolder", KGetFolder},
                    {"Commands", joinLines(CommandTemplates)}});
  reg.writeInteger("Aria2OwnInstance", Aria2OwnInstance ? 1 : 0);
  reg.closeKey();
}

}  // namespace sifterly
