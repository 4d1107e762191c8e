#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "managers/JobNames.h"

namespace sifterly::managers {

// One Duplon job as its text gives it: lines "Name=value" joined by CR LF
// (any line break is taken), names without regard to ASCII letter case;
// "SaveAs" and "StoreIn" only with a file name, "Info" always, "URL" last.
// Values are taken as they are, up to the line's end. Lines of other names
// are ignored; a job without a URL line is no job.
struct DuplonJob {
  std::string saveAs;   // empty: the URL's file name
  std::string storeIn;  // empty: Duplon's default folder
  std::string info;
  std::string url;
};

std::optional<DuplonJob> parseDuplonJob(std::string_view text);

// Where the job's download goes: StoreIn (relative to Duplon's download
// folder, or that folder when empty) and SaveAs, or the URL's file name.
JobTarget duplonTargetOf(const DuplonJob& job);

// Duplon's queue: the folder of job files that its component library fills
// and its program empties. Each job is one file "*.job" holding the job
// text, written whole under a temporary name and renamed into place; the
// names sort in the order the jobs came.
std::string duplonQueueDir();
// Puts a job into the queue; its file, or empty when it could not be written.
std::string enqueueDuplonJob(std::string_view text);
// The job files in the queue, oldest first.
std::vector<std::string> queuedDuplonJobs();

// The lock the running Duplon program holds: free means none runs.
std::string duplonLockPath();

}  // namespace sifterly::managers
