/*
 * Reads the file before opening a batch, then clears, refills and sorts the list inside that
 * batch, so the whole replacement is one change.
 */
#include "core/list/RowsRestore.h"

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"

namespace sifterly {

void RestoreRowsFromFile(LinkList& list, const std::string& path) {
  std::optional<std::string> text = readWholeFile(path);
  if (!text) throw Exception("Cannot open file " + path);
  LinkList::Batch batch(list);
  list.Clear();
  AddLinkListText(list, *text);
  list.SortByColumn(ColHost, true);
}

}  // namespace sifterly
