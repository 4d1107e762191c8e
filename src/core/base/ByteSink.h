#pragma once

#include <cstddef>

namespace sifterly {

// Anything that takes bytes: a file, a memory buffer. write() takes all n
// bytes or throws.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(const char* data, std::size_t n) = 0;
};

}  // namespace sifterly
