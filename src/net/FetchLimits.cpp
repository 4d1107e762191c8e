/*
 * Copies the three FetchLimits values onto a THttpCli and switches on its status-line check.
 */
#include "net/FetchLimits.h"

#include "net/HttpCli.h"

namespace sifterly {

void ApplyFetchLimits(THttpCli& cli, const FetchLimits& limits) {
  cli.SetMaxRedirects(limits.maxRedirects);
  cli.SetConnectTimeout(limits.connectTimeoutMs);
  cli.SetIdleTimeout(limits.idleTimeoutMs);
  cli.SetRequireStatusLine(true);
}

}  // namespace sifterly
