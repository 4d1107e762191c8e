#include "core/list/HtmlPage.h"

#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"

namespace sifterly {

namespace {

// A URL that could end its unquoted attribute value early, or open markup of
// its own, once written into the page: blanks and control bytes end the value,
// quotes and the backquote are taken as part of markup by some readers, and
// "<" and ">" end the tag. Character references are decoded when a page is
// read, so such bytes reach a row from an innocent-looking page.
bool NeedsQuoting(std::string_view url) {
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`')
      return true;
  }
  return false;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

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
    if (NeedsQuoting(url)) {
      // Quoted and escaped, so the row stays one link with one attribute.
      page += "<li><a href=\"";
      AppendEscaped(page, url);
      page += "\">";
      AppendEscaped(page, url);
      page += "</a>\r\n";
      continue;
    }
    // Every other URL is written as it stands, unquoted, as pages of links
    // have always been written.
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
