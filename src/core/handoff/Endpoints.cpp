/*
 * Shows a hand-off error in a box unless the settings say to ignore errors.
 */
#include "core/handoff/Endpoints.h"

#include "core/base/Prompts.h"
#include "core/settings/Settings.h"

namespace sifterly {

void ReportSendError(const std::string& Text) {
  if (settings().IgnoreErrors) return;
  showErrorBox(Text);
}

}  // namespace sifterly
