#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sifterly {

// A component-object string: UTF-16 code units preceded by their length in
// bytes (4 bytes, just before the pointer) and followed by a zero unit. The
// pointer is to the first unit; a null BSTR is the empty string. Strings
// passed to a method belong to the caller, who frees them.
using BSTR = char16_t*;

// nullptr only when out of memory (or for a null text with a length).
BSTR SysAllocStringLen(const char16_t* text, uint32_t length);
BSTR SysAllocString(const char16_t* text);  // up to the first zero unit
void SysFreeString(BSTR s);
uint32_t SysStringLen(BSTR s);  // in code units

// The program's 8-bit text as a BSTR: valid UTF-8 sequences become their
// characters, every other byte the character of the same number (so no
// byte is ever lost).
BSTR bstrFromBytes(std::string_view bytes);
// A BSTR as UTF-8; a lone surrogate becomes U+FFFD.
std::string bytesFromBstr(BSTR s);

}  // namespace sifterly
