#include "core/list/HtmlPage.h"

#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"

namespace sifterly {

std::string HtmlPageText(const LinkList& list, std::string_view pageFileName) {
  const std::size_t n = list.Count();
  std::size_t size = 256 + pageFileName.size();
  for (std::size_t i = 0; i < n; ++i)
    size += 2 * list.Row(i).URL().size() + 24;
  std::string page;
  page.reserve(size);
  page += "<html>\r\n<head>\r\n<title>";
  page += pageFileName;
  page +=
      "</title>\r\n</head>\r\n<body>\r\n<h1>Links list</h1>\r\n"
      "<h3>Collected with Sifterly</h3><hr>\r\n"
      // "lu", not "ul": pages made by earlier versions look the same.
      "<lu>\r\n";
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view url = list.Row(i).URL();
    page += "<li><a href=";
    page += url;
    page += ">";
    page += url;
    page += "</a>\r\n";
  }
  page += "</lu>\r\n<hr>\r\n</body></html>\r\n";
  return page;
}

void WriteHtmlPage(const LinkList& list, const std::string& path) {
  if (!AtomicFile::writeWhole(path, HtmlPageText(list, extractFileName(path))))
    throw Exception("Cannot create file " + path);
}

}  // namespace sifterly
