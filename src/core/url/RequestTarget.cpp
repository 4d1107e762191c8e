/*
 * Percent-encodes the bytes of a request target that may not appear raw in an HTTP request line.
 */
#include "core/url/RequestTarget.h"

namespace sifterly {

std::string EncodeRequestTarget(std::string_view target) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(target.size());
  for (char c : target) {
    const auto b = static_cast<unsigned char>(c);
    // Space (0x20) becomes "%20", DEL (0x7F) "%7F", and a byte 0xE9 "%E9".
    if (b <= 0x20 || b >= 0x7F) {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace sifterly
