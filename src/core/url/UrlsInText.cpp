#include "core/url/UrlsInText.h"

#include <algorithm>
#include <cctype>

#include "core/base/Text.h"

namespace sifterly {

namespace {

bool endsURL(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`';
}

// The scheme that ends at the "://" at colon, or empty.
std::string_view schemeBefore(std::string_view text, std::size_t colon) {
  for (std::string_view scheme : {"https", "http", "ftp"}) {
    if (colon < scheme.size()) continue;
    const std::size_t from = colon - scheme.size();
    if (!equalsIgnoreCase(text.substr(from, scheme.size()), scheme)) continue;
    // "xhttp://" is no http URL.
    if (from > 0 && std::isalnum(static_cast<unsigned char>(text[from - 1]))) continue;
    return text.substr(from, scheme.size());
  }
  return {};
}

// Cuts the punctuation that closes a sentence or a bracket around the URL.
std::string_view trimProse(std::string_view url) {
  while (!url.empty()) {
    const char c = url.back();
    if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?') {
      url.remove_suffix(1);
      continue;
    }
    if (c == ')' || c == ']') {
      const char open = c == ')' ? '(' : '[';
      if (std::count(url.begin(), url.end(), open) < std::count(url.begin(), url.end(), c)) {
        url.remove_suffix(1);
        continue;
      }
    }
    break;
  }
  return url;
}

}  // namespace

std::vector<std::string> FindURLsInText(std::string_view text) {
  std::vector<std::string> urls;
  std::size_t from = 0;
  for (std::size_t colon = text.find("://"); colon != std::string_view::npos;
       colon = text.find("://", from)) {
    from = colon + 3;
    const std::string_view scheme = schemeBefore(text, colon);
    if (scheme.empty()) continue;
    std::size_t end = colon + 3;
    while (end < text.size() && !endsURL(text[end]))
      ++end;
    const std::size_t start = colon - scheme.size();
    const std::string_view url = trimProse(text.substr(start, end - start));
    // A host is needed: "http:///x" or a bare "http://" names none.
    if (url.size() > scheme.size() + 3 && url[scheme.size() + 3] != '/') urls.emplace_back(url);
    from = std::max(from, start + url.size());
  }
  return urls;
}

}  // namespace sifterly
