// Fuzz target for the link-list file reader: any bytes loaded as a list file,
// then every row checked and the rows sorted by each column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/list/LinkListFile.h"

using namespace sifterly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  LinkList list;
  AddLinkListText(list, text);
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const LinkRecord& row = list.Row(i);
    std::string url =
        std::string(row.Host()) + std::string(row.Dir()) + std::string(row.FileName());
    // A row is what its cells say, holds no line break (a saved list would
    // split it) and is found by its URL.
    if (url != row.URL() || url.find_first_of(std::string_view("\r\n\0", 3)) != url.npos ||
        list.FindURL(url) == nullptr || list.Row(i).Tag() != "Custom")
      std::abort();
  }
  for (int c = 0; c < kLinkColumnCount; ++c) {
    for (bool ascending : {true, false}) {
      list.SortByColumn(c, ascending);
      for (std::size_t i = 1; i < list.Count(); ++i)
        if (list.CompareItems(list.Row(i - 1), list.Row(i)) > 0) std::abort();
    }
  }
  // Saved and loaded again, the list keeps its rows (a load decodes "%" again,
  // so only a list without "%" comes back unchanged in number).
  std::string saved = LinkListText(list);
  LinkList again;
  AddLinkListText(again, saved);
  if (saved.find('%') == std::string::npos && again.Count() > list.Count()) std::abort();
  return 0;
}
