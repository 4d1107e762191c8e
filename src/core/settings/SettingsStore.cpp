/*
 * Reads Settings and the label list from the current user's key at start-up and writes them back
 * at exit, through Registry. Reading overwrites only values that exist. Afterwards the file type
 * registration is renewed from the data folder and the program path, whether or not the key
 * opened.
 */
#include "core/settings/SettingsStore.h"

#include "core/platform/FileTypeRegistration.h"
#include "core/platform/Registry.h"
#include "core/platform/SystemPaths.h"

namespace sifterly {

void SettingsStore::LoadSettings(Settings& s, LineList& labels, const LineList& defaultLabels) {
  Registry reg(RegistryRoot::CurrentUser);
  // The key is opened with create set; if it still cannot be opened, the settings keep their
  // defaults and labels are left as they are.
  if (reg.openKey(kKey, true)) {
    auto readOnOff = [&reg](const char* name, bool& value) {
      if (reg.valueExists(name)) value = OnOff(reg.readInteger(name));
    };
    auto readText = [&reg](const char* name, std::string& value) {
      if (reg.valueExists(name)) value = reg.readString(name);
    };
    readOnOff("UseProxy", s.UseProxy);
    readOnOff("DirFromURL", s.DirFromURL);
    readText("Proxy", s.Proxy);
    readText("ProxyPort", s.ProxyPort);
    readOnOff("IgnoreErrors", s.IgnoreErrors);
    if (reg.valueExists("Labels"))
      labels = splitLines(reg.readString("Labels"));
    else
      labels = defaultLabels;
    readText("HarvexPath", s.HarvexPath);
    if (reg.valueExists("AddressHistory")) {
      s.AddressHistory = splitLines(reg.readString("AddressHistory"));
      // A stored list longer than 20 entries is cut to its first, newest 20.
      if (s.AddressHistory.size() > Settings::kAddressHistorySize)
        s.AddressHistory.resize(Settings::kAddressHistorySize);
    }
    reg.closeKey();
  }
  FileTypeRegistration::Register(dataHome(), programFilePath());
}

void SettingsStore::SaveSettings(const Settings& s, const LineList& labels) {
  Registry reg(RegistryRoot::CurrentUser);
  // A key that cannot be opened saves nothing and reports no error.
  if (!reg.openKey(kKey, true)) return;
  reg.writeInteger("UseProxy", s.UseProxy ? 1 : 0);
  reg.writeInteger("DirFromURL", s.DirFromURL ? 1 : 0);
  reg.writeString("Proxy", s.Proxy);
  reg.writeString("ProxyPort", s.ProxyPort);
  reg.writeInteger("IgnoreErrors", s.IgnoreErrors ? 1 : 0);
  reg.writeString("Labels", joinLines(labels));
  reg.writeString("HarvexPath", s.HarvexPath);
  // Only a program that has opened an address writes its history.
  if (!s.AddressHistory.empty()) reg.writeString("AddressHistory", joinLines(s.AddressHistory));
  reg.closeKey();
}

}  // namespace sifterly
