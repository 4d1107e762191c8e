#pragma once

namespace sifterly {

class THttpCli;

// The limits of a download nobody watches (the command-line tool, the
// download managers): a user at the window has Cancel, these have not.
struct FetchLimits {
  int maxRedirects = 20;
  int connectTimeoutMs = 30000;  // name lookup and connection
  int idleTimeoutMs = 60000;     // without a byte from the server
};

// Sets the limits on cli, and makes it refuse a response without a valid
// status line.
void ApplyFetchLimits(THttpCli& cli, const FetchLimits& limits = FetchLimits());

}  // namespace sifterly
