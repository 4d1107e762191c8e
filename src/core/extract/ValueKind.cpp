/*
 * Maps attribute names to value kinds and turns a raw value into URLs by its kind. Plain URLs go
 * through AttributeValue. Srcset, style-attribute and meta kinds get character references decoded
 * first and are then split by their own parsers. Style-element text goes to CssURLs undecoded with
 * @import allowed. Every URL passes through addURL, which strips line breaks and tabs and drops
 * empty results.
 */
#include "core/extract/ValueKind.h"

#include "core/extract/AttributeValue.h"
#include "core/extract/CssURLs.h"
#include "core/extract/MetaContent.h"
#include "core/extract/SrcSet.h"

namespace sifterly {

namespace {

// Line breaks and tabs go, as for every value (see AttributeValue.h).
void addURL(std::string_view url, std::vector<std::string>& urls) {
  std::string u;
  u.reserve(url.size());
  for (char c : url)
    if (c != '\n' && c != '\r' && c != '\t') u += c;
  // A URL made only of line breaks and tabs, such as "\n\t", adds nothing.
  if (!u.empty()) urls.push_back(std::move(u));
}

void addCss(std::string_view css, bool imports, std::vector<std::string>& urls) {
  std::vector<std::string> found;
  CssURLs(css, imports, found);
  for (const auto& u : found)
    addURL(u, urls);
}

}  // namespace

ValueKind AttributeValueKind(std::string_view tagUpper, std::string_view attrUpper) {
  if (attrUpper == "SRCSET" || attrUpper == "IMAGESRCSET" || attrUpper == "DATA-SRCSET")
    return ValueKind::SrcSet;
  if (attrUpper == "STYLE") return ValueKind::Css;
  // CONTENT counts only on META; a one-word entry passes an empty tag, so a lone CONTENT entry
  // reads as Url.
  if (attrUpper == "CONTENT" && tagUpper == "META") return ValueKind::MetaContent;
  return ValueKind::Url;
}

void ValueURLs(ValueKind kind, std::string_view raw, std::vector<std::string>& urls) {
  switch (kind) {
    case ValueKind::Url:
      addURL(AttributeValue(raw), urls);
      return;
    case ValueKind::MetaContent:
      return;
    case ValueKind::StyleText:
      addCss(raw, true, urls);
      return;
    default:
      break;
  }
  // Blanks separate the parts of these values, so references are decoded
  // first and line breaks dropped from each URL after.
  const std::string value = CharacterReferences(raw);
  // Only SrcSet, Css, Refresh and MetaUrl reach this switch; the other kinds returned above.
  switch (kind) {
    case ValueKind::SrcSet:
      for (std::string_view u : SrcSetURLs(value))
        addURL(u, urls);
      break;
    case ValueKind::Css:
      addCss(value, false, urls);
      break;
    case ValueKind::Refresh:
      if (const auto u = MetaContent::RefreshURL(value)) addURL(*u, urls);
      break;
    case ValueKind::MetaUrl:
      if (const auto u = MetaContent::PlainURL(value)) addURL(*u, urls);
      break;
    default:
      break;
  }
}

}  // namespace sifterly
