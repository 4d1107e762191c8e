#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sifterly {

// The kinds of file a row's Ext column names, for the filter's type buttons
// and `sifterly-cli extract --type`. Each is one bit, so a set of types is a
// mask; a row belongs to exactly one.
enum LinkType : unsigned {
  TypePages = 1u << 0,      // no extension, or a page's (".htm", ".php", ...)
  TypeImages = 1u << 1,     // ".jpg", ".png", ...
  TypeMedia = 1u << 2,      // audio and video: ".mp3", ".mp4", ...
  TypeArchives = 1u << 3,   // ".zip", ".tar", ".gz", ...
  TypeDocuments = 1u << 4,  // ".pdf", ".doc", ...
  TypeOther = 1u << 5,      // every other extension
};
inline constexpr int kLinkTypeCount = 6;
inline constexpr unsigned kAllLinkTypes = (1u << kLinkTypeCount) - 1;

// The type of a row by its Ext cell (lower-case, dot included, may be empty).
LinkType TypeOfExt(std::string_view ext);

// The type with index 0 .. kLinkTypeCount - 1, in the order above.
LinkType LinkTypeAt(int index);
// Its caption on the filter bar ("Pages", "Images", "Audio and video", ...).
const char* LinkTypeCaption(LinkType type);
// Its name on the command line ("pages", "images", "media", "archives",
// "documents", "other").
const char* LinkTypeName(LinkType type);
// The extensions of a type, blank-separated, as the README lists them; empty
// for TypeOther.
const char* LinkTypeExtensions(LinkType type);

// A comma-separated list of type names ("images,archives"), letter case
// ignored; nullopt with the first unknown name in *bad.
std::optional<unsigned> ParseLinkTypes(std::string_view list, std::string* bad = nullptr);

}  // namespace sifterly
