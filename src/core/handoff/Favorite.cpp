/*
 * Reads, stores and names the favourite download manager kept in the current user's settings key.
 */
#include "core/handoff/Favorite.h"

#include "core/platform/Registry.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"

namespace sifterly {

StoredFavorite ReadStoredFavorite(int32_t& value) {
  Registry reg(RegistryRoot::CurrentUser);
  // Opened without creating, so reading leaves the registry as it was.
  if (!reg.openKey(SettingsStore::kKey, false)) return StoredFavorite::NoKey;
  if (!reg.valueExists(kFavoriteValue)) return StoredFavorite::NoValue;
  value = reg.readInteger(kFavoriteValue);
  return StoredFavorite::Value;
}

void SetFavorite(int32_t Value) {
  settings().Favorite = Value;
  Registry reg(RegistryRoot::CurrentUser);
  // The run's setting is changed before the key is opened, so it holds Value even when the key
  // cannot be opened.
  if (reg.openKey(SettingsStore::kKey, true)) reg.writeInteger(kFavoriteValue, Value);
}

const char* ManagerName(int32_t manager) {
  // Any number but 1, -1 included, gives "Duplon".
  return manager == kFavoriteHarvex ? "Harvex" : "Duplon";
}

}  // namespace sifterly
