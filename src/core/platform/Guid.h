#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sifterly {

// A 128-bit identifier of a component class or interface, laid out as the
// component objects expect it in memory.
struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
  bool operator==(const GUID&) const = default;
};
using IID = GUID;
using CLSID = GUID;

// "{38AAF321-C5B4-11D1-B75E-000000000000}": braces required, hexadecimal
// digits of either case. nullopt for anything else.
std::optional<GUID> parseGuid(std::string_view text);
// The same form, with upper-case digits.
std::string guidToString(const GUID& guid);

}  // namespace sifterly
