#pragma once

#include <functional>
#include <string>

#include "core/base/Exception.h"

namespace sifterly::test {

// The message of the program's Exception that f throws, or "(nothing thrown)".
inline std::string thrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.message();
  }
  return "(nothing thrown)";
}

}  // namespace sifterly::test
