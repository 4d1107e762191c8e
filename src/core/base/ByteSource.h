#pragma once

#include <cstddef>

namespace sifterly {

// Anything that hands over bytes on request. read() copies up to n bytes into
// buf and returns how many it copied; 0 means the input has ended.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(char* buf, std::size_t n) = 0;
};

}  // namespace sifterly
