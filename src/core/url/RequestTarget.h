#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// A path (or, through a proxy, a whole URL) made fit for an HTTP request
// line: blanks, control bytes and bytes of 0x80 and above are written as
// "%" and two upper-case hexadecimal digits; every other byte, "%" included,
// stays as it is, so a target that is already encoded goes out unchanged.
std::string EncodeRequestTarget(std::string_view target);

}  // namespace sifterly
