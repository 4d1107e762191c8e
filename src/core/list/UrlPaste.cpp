/*
 * Adds the URLs found in a text inside one batch and reports the rows added as the growth of the
 * list's count.
 */
#include "core/list/UrlPaste.h"

#include "core/list/LinkList.h"
#include "core/url/UrlsInText.h"

namespace sifterly {

std::size_t AddURLsFromText(LinkList& list, std::string_view text) {
  const std::size_t before = list.Count();
  LinkList::Batch batch(list);
  for (const std::string& url : FindURLsInText(text))
    list.AddLink(url, "Custom");
  return list.Count() - before;
}

}  // namespace sifterly
