#pragma once

#include <string>

namespace sifterly {

// Handing one URL to a download manager. Each send opens its own
// conversation or component object and ends it before returning; every
// failure is reported through ReportSendError and yields false.

// How long Harvex may take to answer one job.
inline constexpr int kHarvexRequestTimeoutMs = 10000;

// Hands URL to Harvex, to be saved as FileName (its default folder and the
// URL's file name when FileName is empty). Starts Harvex (the program file
// HarvexPath, the setting) when no Harvex answers, and waits at most
// timeoutMs for its answer. True when Harvex took the job. A refused
// connection or a missing answer empties HarvexPath, so that the next start
// looks for Harvex again.
bool SendToHarvex(const std::string& URL, const std::string& FileName, std::string& HarvexPath,
                  int timeoutMs = kHarvexRequestTimeoutMs);

// Hands URL with the free text Info to Duplon, to be saved as FileName
// (Duplon's default folder and name when FileName is empty). True when
// Duplon took the job. Needs CoInitialize.
bool SendToDuplon(const std::string& URL, const std::string& FileName, const std::string& Info);

// The hand-off's only error output: an error box with a single "Cancel"
// button, unless "Ignore &errors" (settings().IgnoreErrors) is on.
void ReportSendError(const std::string& Text);

}  // namespace sifterly
