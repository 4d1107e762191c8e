/*
 * Allocates, measures and frees length-prefixed UTF-16 strings, and converts them to and from the
 * program's UTF-8 bytes. Every string keeps a 4-byte byte count just before the pointer handed
 * out. SysStringLen and SysFreeString step back over those 4 bytes, so they must only get pointers
 * from SysAllocStringLen.
 */
#include "core/platform/BStr.h"

#include <cstdlib>
#include <cstring>

#include "core/base/Utf8.h"

namespace sifterly {

BSTR SysAllocStringLen(const char16_t* text, uint32_t length) {
  // Keeps both length * 2 and the allocation size in range; a longer length returns nullptr
  // instead of wrapping around.
  if (length > (UINT32_MAX - 8) / 2) return nullptr;
  // Allocates 4 bytes of count, two bytes per unit, and two more for the terminating zero unit.
  auto* block = static_cast<char*>(std::malloc(4 + std::size_t{length} * 2 + 2));
  if (!block) return nullptr;
  uint32_t bytes = length * 2;
  std::memcpy(block, &bytes, 4);
  auto* units = reinterpret_cast<char16_t*>(block + 4);
  if (text)
    std::memcpy(units, text, std::size_t{length} * 2);
  else
    std::memset(units, 0, std::size_t{length} * 2);
  units[length] = 0;
  return units;
}

BSTR SysAllocString(const char16_t* text) {
  if (!text) return nullptr;
  uint32_t n = 0;
  while (text[n])
    ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR s) {
  if (s) std::free(reinterpret_cast<char*>(s) - 4);
}

uint32_t SysStringLen(BSTR s) {
  if (!s) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(s) - 4, 4);
  return bytes / 2;
}

BSTR bstrFromBytes(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t cp;
    std::size_t len = decodeUtf8(bytes, cp);
    if (len == 0) {
      cp = static_cast<unsigned char>(bytes[0]);  // a stray byte stands for itself
      len = 1;
    }
    // A character above the 16-bit range becomes a surrogate pair: U+1F600 leaves 0xF600, which
    // gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (cp >> 10));
      units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
    bytes.remove_prefix(len);
  }
  return SysAllocStringLen(units.data(), static_cast<uint32_t>(units.size()));
}

std::string bytesFromBstr(BSTR s) {
  std::string out;
  uint32_t n = SysStringLen(s);
  for (uint32_t i = 0; i < n; ++i) {
    char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Rejoins a pair: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    appendUtf8(out, u);
  }
  return out;
}

}  // namespace sifterly
