#pragma once

#include <string>

namespace sifterly {

class LinkList;

// Replaces the rows of list by the lines of the link-list file at path (tag
// "Custom"), sorted by Host ascending, in one batch: with undo on, one step
// that Undo takes back whole. Throws Exception "Cannot open file %s" before
// anything changes when the file cannot be read.
void RestoreRowsFromFile(LinkList& list, const std::string& path);

}  // namespace sifterly
