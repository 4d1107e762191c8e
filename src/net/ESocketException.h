#pragma once

#include "core/base/Exception.h"

namespace sifterly {

// A failure of the socket layer: "Error 10057 in function Send" and the
// code's description on a second line, or a conversion failure of a setter.
class ESocketException : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace sifterly
