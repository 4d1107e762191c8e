#pragma once

#include <cstdint>

#include "core/base/Exception.h"

namespace sifterly {

// A failed HTTP request: the reason text as message, the status code (or 1
// for "HTTP component is busy") as ErrorCode.
class EHttpException : public Exception {
 public:
  EHttpException(const std::string& message, std::uint16_t errorCode)
      : Exception(message), ErrorCode(errorCode) {}
  std::uint16_t ErrorCode;
};

}  // namespace sifterly
