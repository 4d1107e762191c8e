#pragma once

#include <optional>
#include <string_view>

#include "core/extract/ValueKind.h"

namespace sifterly {

// What the content attribute of one META tag holds, from the tag's other
// attributes: the target of a refresh (http-equiv="refresh"), the URL of a
// page's picture, video or sound (property or name og:image, og:video,
// og:audio, twitter:image), or no URL at all.
class MetaContent {
 public:
  enum class Role { None, Refresh, Url };

  // The attributes that decide the role, upper case.
  static bool isRoleAttribute(std::string_view upperName);

  // Notes an attribute of the tag: upperName as isRoleAttribute takes it,
  // value decoded. The first of each name counts, as in an HTML parser.
  void note(std::string_view upperName, std::string_view value);
  Role role() const;
  // The kind of the tag's CONTENT values: Refresh, MetaUrl, or MetaContent
  // when they hold no URL.
  ValueKind contentKind() const;

  // The URL of a refresh's content, as the HTML standard's declarative
  // refresh reads it ("5; URL='next.htm'"): after the time, an optional
  // "url=", quoted with either quote or not; blanks around it dropped.
  // Nothing when the content names no URL or is no refresh.
  static std::optional<std::string_view> RefreshURL(std::string_view content);
  // A URL given whole, blanks around it dropped; nothing when empty.
  static std::optional<std::string_view> PlainURL(std::string_view content);

 private:
  bool haveEquiv_ = false, haveName_ = false, haveProperty_ = false;
  bool refresh_ = false, media_ = false;
};

}  // namespace sifterly
