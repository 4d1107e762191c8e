/*
 * Converts a GUID to and from its braced hexadecimal text. Parsing checks the length and braces,
 * steps over dashes at fixed places and packs each pair of hex digits into one of 16 bytes; Data1
 * to Data3 are then built from those bytes in text order, and Data4 takes the last eight as they
 * are.
 */
#include "core/platform/Guid.h"

#include <cstdio>

namespace sifterly {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<GUID> parseGuid(std::string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 32 digits, 4 dashes, 2 braces.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  uint8_t bytes[16];
  int n = 0;
  // Positions count the opening brace, so the dashes sit at 9, 14, 19 and 24; each digit pair
  // moves i by two.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
    ++i;
  }
  GUID g;
  // For example, "{38AAF321-..." gives Data1 0x38AAF321.
  g.Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
            bytes[3];
  g.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i)
    g.Data4[i] = bytes[8 + i];
  return g;
}

std::string guidToString(const GUID& g) {
  char buf[40];
  // The 38 characters and the ending zero fit in 40.
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

}  // namespace sifterly
