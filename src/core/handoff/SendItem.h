#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace sifterly {

// One URL as a batch hands it to a download manager: where it comes from,
// the folder and file name it is to be saved as, and the page it was found
// on (empty when not known).
struct SendItem {
  std::string URL;
  std::string Dir;   // an absolute folder, without a trailing "/"
  std::string Name;  // a file name without "/"
  std::string Referer;
};

// What became of one URL: taken by the manager, or refused with the reason.
struct SendOutcome {
  bool Taken = false;
  std::string Error;
};

// How a long hand-over reports and is stopped: done hears the number of
// items handled so far, cancelled is asked between two hand-overs.
struct SendProgress {
  std::function<void(std::size_t done)> done;
  std::function<bool()> cancelled;
};

}  // namespace sifterly
