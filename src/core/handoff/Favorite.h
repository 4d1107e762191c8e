#pragma once

#include <cstdint>

namespace sifterly {

// The favourite download manager: the one a double click on a row, or Enter,
// sends to. settings().Favorite holds it for the run (1 Harvex, 2 Duplon, -1
// none chosen yet); the integer "Favorite" of the settings key keeps it.
inline constexpr int32_t kFavoriteHarvex = 1;
inline constexpr int32_t kFavoriteDuplon = 2;
inline constexpr const char* kFavoriteValue = "Favorite";

// What the settings key holds of the favourite.
enum class StoredFavorite {
  NoKey,    // the settings key does not exist
  NoValue,  // the key exists without "Favorite"
  Value,    // "Favorite" exists; its number is given back
};

// Reads the favourite without creating anything. Throws Exception "Invalid
// data type for 'Favorite'" for a value that is no integer.
StoredFavorite ReadStoredFavorite(int32_t& value);

// Makes Value the favourite of this run and stores it, creating the settings
// key when missing. The run keeps Value even when it cannot be stored; a
// store that cannot be written throws Exception "Failed to set data for
// 'Favorite'".
void SetFavorite(int32_t Value);

// The manager's name as the program writes it: "Harvex" or "Duplon".
const char* ManagerName(int32_t manager);

}  // namespace sifterly
