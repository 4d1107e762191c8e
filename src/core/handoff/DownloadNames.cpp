/*
 * Builds the naming the send dialogs' exports use for URLs below one folder.
 */
#include "core/handoff/DownloadNames.h"

#include "core/handoff/SendNaming.h"

namespace sifterly {

ExportNaming SendDialogNaming(std::string folder, bool dirFromURL) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  ExportNaming naming;
  naming.folder = std::move(folder);
  // The lambda holds its own copy of dirFromURL, so the naming keeps it after this call returns.
  naming.propose = [dirFromURL](std::string_view url, std::string_view below) {
    return ProposedFileName(url, below, dirFromURL);
  };
  return naming;
}

}  // namespace sifterly
