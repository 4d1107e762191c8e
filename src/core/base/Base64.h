#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// The standard Base64 form (RFC 2045 alphabet), completed with "=" to a
// multiple of four characters, without line breaks.
std::string EncodeBase64(std::string_view bytes);

}  // namespace sifterly
