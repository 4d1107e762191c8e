#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace sifterly {

// The one lossless pair of conversions between the program's byte strings and
// the texts that widgets show and take. Runs of valid UTF-8 are shown as the
// text they encode; every other byte (0x80 to 0xFF) is shown as one stand-in
// character from a private-use range, U+F780 + (byte - 0x80), that converts
// back to the same byte. A valid UTF-8 sequence that encodes a stand-in
// character is itself shown byte by byte, so bytesOf(toDisplay(b)) == b for
// every byte string b.
QString toDisplay(std::string_view bytes);
std::string bytesOf(const QString& text);

// The stand-in of byte b (0x80 to 0xFF), and whether a character is one.
inline constexpr char16_t kStandInBase = 0xF780;
inline bool isStandIn(char16_t c) {
  return c >= kStandInBase && c <= kStandInBase + 0x7F;
}

}  // namespace sifterly
