#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// The scheme of a reference as RFC 3986 reads it: a scheme name followed by
// ":" before any "/", "?" or "#"; empty when the reference is relative.
std::string_view ReferenceScheme(std::string_view reference);

// Resolves a reference against an absolute base URL the way RFC 3986
// (section 5.2) does, dot segments removed from the merged path. A
// reference with a scheme of its own is returned with only its dot segments
// removed. The base's fragment never carries over.
std::string ResolveReference(std::string_view base, std::string_view reference);

// The folder of a page: its address up to and including the last "/" of its
// path (query and fragment are not looked at), or its scheme and authority
// alone when the path holds no "/": "http://h/docs/guide" gives
// "http://h/docs/", "http://h" stays "http://h".
std::string PageFolder(std::string_view url);

}  // namespace sifterly
