#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/base/ByteSource.h"

namespace sifterly {

// A ByteSource over bytes held in memory (not owned). maxRead > 0 limits how
// many bytes one read hands over, the way a pipe or a socket hands over what
// it has; 0 hands over as much as asked for.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view data, std::size_t maxRead = 0)
      : data_(data), maxRead_(maxRead) {}

  std::size_t read(char* buf, std::size_t n) override {
    if (maxRead_ > 0) n = std::min(n, maxRead_);
    n = std::min(n, data_.size() - pos_);
    if (n > 0) std::memcpy(buf, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::string_view data_;
  std::size_t maxRead_;
  std::size_t pos_ = 0;
};

}  // namespace sifterly
