#include "core/url/UrlParts.h"

namespace sifterly {

namespace {

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsSchemeName(std::string_view text) {
  if (text.empty() || !isAsciiLetter(text[0])) return false;
  for (char c : text.substr(1))
    if (!isAsciiLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

std::size_t HostLength(std::string_view url) {
  // A scheme name holds no ":", so the first "://" can only be at the first ":".
  const std::size_t p = url.find(':');
  if (p == std::string_view::npos || url.substr(p, 3) != "://" || !IsSchemeName(url.substr(0, p)))
    return 0;
  const std::size_t slash = url.find('/', p + 3);
  return slash == std::string_view::npos ? url.size() : slash;
}

URLPartsView SplitURLView(std::string_view url) {
  URLPartsView parts;
  std::string_view rest = url;
  if (const std::size_t host = HostLength(url)) {
    parts.Host = url.substr(0, host);
    rest.remove_prefix(host);
  }
  // Dir runs up to the last "/", and on to the end when the last segment has
  // no "."; FileName is that segment otherwise.
  std::size_t last = rest.rfind('/');
  std::string_view tail = last == std::string_view::npos ? rest : rest.substr(last + 1);
  if (tail.find('.') != std::string_view::npos) {
    parts.Dir = rest.substr(0, rest.size() - tail.size());
    parts.FileName = tail;
  } else {
    parts.Dir = rest;
  }
  return parts;
}

URLParts SplitURL(std::string_view url) {
  URLPartsView v = SplitURLView(url);
  return {std::string(v.Host), std::string(v.Dir), std::string(v.FileName)};
}

std::string CollapseDots(std::string_view dir) {
  std::string s(dir);
  // Positions below are 0-based; a step at 0 or 1 has no segment before it.
  for (std::size_t p = s.find("../"); p != std::string::npos; p = s.find("../")) {
    if (p < 2) return "..";
    // Walk back from the byte before the "/" that precedes "../" to the
    // previous "/", which stays; everything after it up to the step goes.
    std::size_t i = p - 2;
    while (i > 0 && s[i] != '/')
      --i;
    std::size_t from = (s[i] == '/') ? i + 1 : 0;
    s.erase(from, p + 3 - from);
  }
  if (s.empty()) return std::string(1, '/');
  return s;
}

std::string DecodePercent(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    int value = 0;
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hexValue(s[i + 1]);
      int lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) value = hi * 16 + lo;
    }
    if (value != 0) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string ResolveURL(std::string_view docBase, std::string_view baseURL, std::string_view value) {
  std::string url;
  ResolveURLTo(url, docBase, baseURL, value);
  return url;
}

void ResolveURLTo(std::string& url, std::string_view docBase, std::string_view baseURL,
                  std::string_view value) {
  url.clear();
  std::string_view prefix = docBase.empty() ? baseURL : docBase;
  if (prefix.empty() || HostLength(value) > 0) {
    url.append(value);
    return;
  }
  if (!value.empty() && value[0] == '/') {
    std::string_view host = prefix.substr(0, HostLength(prefix));
    // A scheme-relative value keeps only the prefix's scheme and its ":".
    if (value.size() > 1 && value[1] == '/' && !host.empty())
      host = host.substr(0, host.find("://") + 1);
    url.append(host);
  } else {
    url.append(prefix);
    if (prefix.back() != '/') url += '/';
  }
  url.append(value);
}

}  // namespace sifterly
