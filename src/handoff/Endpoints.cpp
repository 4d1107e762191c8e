/*
 * Shows a send failure in an error box unless the IgnoreErrors setting is on.
 */
#include "handoff/Endpoints.h"

#include "common/Prompts.h"
#include "common/Settings.h"

namespace sifterly {

void ReportSendError(const std::string& Text) {
  if (settings().IgnoreErrors) return;
  showErrorBox(Text);
}

}  // namespace sifterly
