#pragma once

#include <stdexcept>
#include <string>

namespace sifterly {

// The program's general error: a byte-string message that reaches the general
// error box unchanged. Every failure class of the program derives from it, so
// one catch at the edge of a command handler covers them all.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

}  // namespace sifterly
