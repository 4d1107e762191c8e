#pragma once

#include <exception>
#include <string>
#include <utility>

#include "core/base/Prompts.h"

namespace sifterly {

// Runs one command handler so that no exception ever crosses the event loop:
// a failure is shown in the general error box and the program waits for the
// next action. Returns false when the handler failed.
template <typename F>
bool runShowingErrors(F&& handler) {
  try {
    std::forward<F>(handler)();
    return true;
  } catch (const std::exception& e) {
    showGeneralError(e.what());
  } catch (...) {
    showGeneralError("Unknown error");
  }
  return false;
}

}  // namespace sifterly
