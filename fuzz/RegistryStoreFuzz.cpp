// Fuzz target for the registry store reader: any bytes either fail to parse
// or give a store whose text form parses to the same store.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/platform/RegistryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto store = sifterly::RegistryStore::parse(text, "HKEY_CURRENT_USER");
  if (!store) return 0;
  auto again = sifterly::RegistryStore::parse(store->format(), "HKEY_CURRENT_USER");
  if (!again || !(*again == *store)) std::abort();
  return 0;
}
