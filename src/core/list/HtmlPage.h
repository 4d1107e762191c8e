#pragma once

#include <string>
#include <string_view>

#include "core/list/LinkList.h"

namespace sifterly {

// The HTML page of links: one "<li>" line per row in display order, each URL
// written unchanged as both the link target and its text, every line ended by
// CR LF. pageFileName becomes the title; give it without folder.
std::string HtmlPageText(const LinkList& list, std::string_view pageFileName);

// Writes the page of list to path (titled with its file name), completely or
// not at all. Throws Exception "Cannot create file %s".
void WriteHtmlPage(const LinkList& list, const std::string& path);

}  // namespace sifterly
