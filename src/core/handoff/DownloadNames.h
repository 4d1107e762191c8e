#pragma once

#include <string>

#include "core/list/LinkExport.h"

namespace sifterly {

// The naming of the aria2, curl and Metalink exports: the local names the
// send dialogs propose, below folder (which gets a closing "/" when it has
// none), with "Dir from URL" as given.
ExportNaming SendDialogNaming(std::string folder, bool dirFromURL);

}  // namespace sifterly
