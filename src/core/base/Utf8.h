#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sifterly {

// The length of a valid UTF-8 sequence at the start of s (not empty) and its
// code point; 0 when the first bytes are no valid sequence (overlong forms,
// surrogates and points above U+10FFFF are not valid).
std::size_t decodeUtf8(std::string_view s, char32_t& cp);
// Appends the UTF-8 encoding of cp.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace sifterly
