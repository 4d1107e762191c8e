#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// The program's one URL model. A URL is a plain byte string; its three parts
// always give back the text that was split: Host + Dir + FileName.
struct URLParts {
  std::string Host;      // scheme, "://" and authority; empty without a scheme
  std::string Dir;       // up to the last "/", plus a last segment without "."
  std::string FileName;  // the last segment when it holds a "."
};

// True when text is a scheme name: a letter, then letters, digits, "+", "-", ".".
bool IsSchemeName(std::string_view text);

// The length of the Host part of url (see SplitURL), 0 when it has none.
std::size_t HostLength(std::string_view url);

// The same three parts as views into the text that was split.
struct URLPartsView {
  std::string_view Host;
  std::string_view Dir;
  std::string_view FileName;
};

// Cuts a URL into Host, Dir and FileName. The text before the first "://"
// counts as a scheme only when it is a scheme name, whatever its length.
URLParts SplitURL(std::string_view url);
// SplitURL without copying: for callers that split many URLs.
URLPartsView SplitURLView(std::string_view url);

// Removes "../" steps (and the segment before each) from a directory part.
// Returns ".." when a step cannot be removed, "/" for an empty result.
std::string CollapseDots(std::string_view dir);

// Replaces each "%" followed by two hexadecimal digits by the byte they name,
// in one pass from left to right. "%00" stays as written so that no row ever
// holds a zero byte; a "%" without two hex digits after it stays too.
std::string DecodePercent(std::string_view s);

// Makes an attribute value absolute: a value with a scheme stays as it is; a
// value beginning with "//" takes the scheme of the prefix; a value beginning
// with "/" goes after the prefix's Host; any other is joined to the prefix
// with one "/". The prefix is docBase when set, else baseURL, used whole.
std::string ResolveURL(std::string_view docBase, std::string_view baseURL, std::string_view value);
// The same into url, whose room is used again: for a caller that resolves
// many values one after the other.
void ResolveURLTo(std::string& url, std::string_view docBase, std::string_view baseURL,
                  std::string_view value);

}  // namespace sifterly
