/*
 * Decides what a META tag's content holds from its http-equiv, name and property attributes, and
 * pulls a URL out of a content value. note keeps only the first value of each role attribute. role
 * and contentKind are read once the tag is complete, with a refresh taking precedence over the
 * media properties. RefreshURL parses a refresh content by hand, and both URL readers return views
 * into their input.
 */
#include "core/extract/MetaContent.h"

#include "core/base/Text.h"

namespace sifterly {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// What a URL parser drops around a URL: control bytes and blanks.
std::string_view trimmed(std::string_view s) {
  // Every byte up to 0x20 goes, not only the five isSpace knows: a tab, a space, then a.htm and a
  // line feed trim to a.htm.
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
    s.remove_suffix(1);
  return s;
}

bool isMediaProperty(std::string_view value) {
  for (std::string_view name : {"og:image", "og:video", "og:audio", "twitter:image"})
    if (equalsIgnoreCase(value, name)) return true;
  return false;
}

}  // namespace

bool MetaContent::isRoleAttribute(std::string_view upperName) {
  return upperName == "HTTP-EQUIV" || upperName == "NAME" || upperName == "PROPERTY";
}

void MetaContent::note(std::string_view upperName, std::string_view value) {
  if (upperName == "HTTP-EQUIV") {
    if (haveEquiv_) return;
    haveEquiv_ = true;
    // The first http-equiv decides: "Refresh" followed by a second http-equiv of "x" stays a
    // refresh.
    refresh_ = equalsIgnoreCase(value, "refresh");
  } else if (upperName == "NAME" || upperName == "PROPERTY") {
    bool& seen = upperName == "NAME" ? haveName_ : haveProperty_;
    if (seen) return;
    seen = true;
    // media_ only ever turns on: a matching name or property sets it, and a later non-matching one
    // of the other name leaves it set.
    media_ = media_ || isMediaProperty(value);
  }
}

MetaContent::Role MetaContent::role() const {
  if (refresh_) return Role::Refresh;
  return media_ ? Role::Url : Role::None;
}

ValueKind MetaContent::contentKind() const {
  switch (role()) {
    case Role::Refresh:
      return ValueKind::Refresh;
    case Role::Url:
      return ValueKind::MetaUrl;
    default:
      return ValueKind::MetaContent;
  }
}

std::optional<std::string_view> MetaContent::RefreshURL(std::string_view in) {
  const std::size_t n = in.size();
  std::size_t p = 0;
  auto skipSpace = [&] {
    while (p < n && isSpace(in[p]))
      ++p;
  };
  auto isDigit = [&](std::size_t i) { return i < n && in[i] >= '0' && in[i] <= '9'; };
  skipSpace();
  const std::size_t timeStart = p;
  while (isDigit(p))
    ++p;
  // The time needs a leading digit or a ".": "5" and ".5" pass, while "x" or an empty content give
  // nothing.
  if (p == timeStart && (p >= n || in[p] != '.')) return std::nullopt;
  // Digits and dots mix freely after that, so "1.2.3" is read as a time.
  while (isDigit(p) || (p < n && in[p] == '.'))
    ++p;
  if (p < n) {
    // Example: "5x" gives nothing here, since the time must be followed by ";", "," or a blank.
    if (in[p] != ';' && in[p] != ',' && !isSpace(in[p])) return std::nullopt;
    skipSpace();
    if (p < n && (in[p] == ';' || in[p] == ',')) ++p;
    skipSpace();
  }
  // Example: "5;" and "5 " both end here with nothing.
  if (p >= n) return std::nullopt;  // a refresh of the page itself
  std::string_view url = in.substr(p);
  auto letter = [&](char upper) {
    if (p < n && (in[p] == upper || in[p] == upper + ('a' - 'A'))) {
      ++p;
      return true;
    }
    return false;
  };
  // "url=" is optional. A word that only begins like it ("u.htm") is the
  // URL as it stands; after "url=" or without it, a quote may open the URL.
  if (letter('U')) {
    // Example: for "0; u.htm", the U matches and then "." fails the R, so the whole "u.htm" saved
    // in url is returned.
    if (!letter('R') || !letter('L')) return PlainURL(url);
    skipSpace();
    if (p >= n || in[p] != '=') return PlainURL(url);
    ++p;
    skipSpace();
  }
  char quote = 0;
  // Example: in "5; URL='next.htm'" p now sits on the apostrophe. The URL ends at the next
  // apostrophe, or runs to the end when none follows.
  if (p < n && (in[p] == '"' || in[p] == '\'')) quote = in[p++];
  url = in.substr(p);
  if (quote) url = url.substr(0, url.find(quote));
  // The result is trimmed, so "url=" followed only by blanks gives nothing.
  return PlainURL(url);
}

std::optional<std::string_view> MetaContent::PlainURL(std::string_view content) {
  const std::string_view url = trimmed(content);
  if (url.empty()) return std::nullopt;
  return url;
}

}  // namespace sifterly
