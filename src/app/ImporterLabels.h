#pragma once

#include "common/LineList.h"

namespace sifterly {

// The tag list that the link importer scans with, as the window keeps it
// until the importer component itself lives on the window.
class ImporterLabels {
 public:
  ImporterLabels() : FLabels(DefaultLabels()) {}
  LineList& Labels() { return FLabels; }
  const LineList& Labels() const { return FLabels; }
  static const LineList& DefaultLabels() {
    static const LineList labels = {
        "A HREF",         "AREA HREF",
        "BGSOUND SRC",    "BODY BACKGROUND",
        "EMBED SRC",      "FORM TARGET",
        "FRAME SRC",      "IFRAME SRC",
        "IMG SRC",        "INPUT SRC",
        "ISINDEX ACTION", "LINK HREF",
        "META URL",       "OBJECT CLASSID CODEBASE DATA NAME USEMAP",
        "SCRIPT SRC",     "TD BACKGROUND",
        "TH BACKGROUND",
    };
    return labels;
  }

 private:
  LineList FLabels;
};

}  // namespace sifterly
