#include "core/handoff/SentRows.h"

#include <unordered_set>

#include "core/list/LinkList.h"

namespace sifterly {

std::size_t RemoveSentRows(LinkList& list, const std::vector<std::string>& urls) {
  LinkList::Batch batch(list);
  // Rows are marked first and removed together, which is what removing them
  // one by one in order would leave, without a pass over the list per row.
  std::unordered_set<const LinkRecord*> doomed;
  for (const std::string& url : urls) {
    const LinkRecord* row = list.FindURL(url);
    if (!row) continue;
    if (doomed.count(row)) {
      // The first row of this URL goes already: the next one that does not.
      row = nullptr;
      for (std::size_t i = 0, n = list.Count(); i < n && !row; ++i)
        if (!doomed.count(&list.Row(i)) && list.GetURL(i) == url) row = &list.Row(i);
      if (!row) continue;
    }
    doomed.insert(row);
  }
  if (doomed.empty()) return 0;
  return list.DeleteWhere([&](const LinkRecord& r) { return doomed.count(&r) > 0; });
}

}  // namespace sifterly
