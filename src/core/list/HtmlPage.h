#pragma once

#include <string>
#include <string_view>

#include "core/list/LinkList.h"

namespace sifterly {

// The HTML page of links: one "<li>" line per row in display order, each URL
// written unchanged and unquoted as both the link target and its text, every
// line ended by CR LF. A URL holding a blank, a control byte, a quote, a
// backquote, "<" or ">" would turn into markup of its own that way; its href is
// written in double quotes instead, with "&", "<", ">" and '"' escaped there and
// in the text. pageFileName becomes the title; give it without folder.
std::string HtmlPageText(const LinkList& list, std::string_view pageFileName);

// Writes the page of list to path (titled with its file name), completely or
// not at all. Throws Exception "Cannot create file %s".
void WriteHtmlPage(const LinkList& list, const std::string& path);

}  // namespace sifterly
