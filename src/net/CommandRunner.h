#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/handoff/SendItem.h"

namespace sifterly {

// Runs programs with their arguments, never through a shell, at most
// kParallel at once, and waits for all of them while the event loop runs (so
// the window repaints and a Cancel button works). A program's failure is its
// outcome's reason: the exit status and the first line of its error output,
// or why it could not be started.
class CommandRunner {
 public:
  static constexpr int kParallel = 4;

  // One outcome per command, in order. progress hears the number finished
  // so far; once cancelled returns true no further command starts (those get
  // "Not sent") and the running ones are waited for.
  static std::vector<SendOutcome> Run(const std::vector<std::vector<std::string>>& commands,
                                      const std::function<void(std::size_t)>& progress = {},
                                      const std::function<bool()>& cancelled = {});
};

}  // namespace sifterly
