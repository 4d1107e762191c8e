/*
 * Classifies a row by its extension into one of six types, kept in the kTypes table with each
 * type's caption, command-line name and extensions. TypeOfExt builds a hash map from the table's
 * blank-separated extension lists on its first call and looks each extension up in it. The
 * caption, name and extension getters search the table through infoOf. ParseLinkTypes turns
 * comma-separated names into a bit mask.
 */
#include "core/list/LinkType.h"

#include <array>
#include <unordered_map>

#include "core/base/Text.h"

namespace sifterly {

namespace {

struct TypeInfo {
  LinkType type;
  const char* caption;
  const char* name;
  const char* extensions;  // blank-separated, each with its dot
};

// Extensionless rows count as pages: a link without one most often names a
// folder or a script that answers with a page.
const std::array<TypeInfo, kLinkTypeCount> kTypes = {{
    {TypePages, "Pages", "pages",
     ".htm .html .shtml .xhtml .php .asp .aspx .jsp .cgi .pl .cfm .xml"},
    {TypeImages, "Images", "images",
     ".jpg .jpeg .jpe .png .gif .bmp .webp .svg .ico .tif .tiff .avif .heic .jxl"},
    {TypeMedia, "Audio and video", "media",
     ".mp3 .ogg .oga .opus .flac .wav .m4a .aac .wma .mid .midi .mp4 .m4v .mkv .webm .avi .mov "
     ".wmv .flv .mpg .mpeg .3gp .ogv"},
    {TypeArchives, "Archives", "archives",
     ".zip .rar .7z .tar .gz .tgz .bz2 .tbz .xz .txz .zst .lz .lzma .z .cab .arj .lzh .iso "
     ".dmg .deb .rpm .jar .apk"},
    {TypeDocuments, "Documents", "documents",
     ".pdf .doc .docx .odt .rtf .txt .xls .xlsx .ods .ppt .pptx .odp .epub .ps .csv .md .tex "
     ".djvu"},
    {TypeOther, "Other", "other", ""},
}};

// Linear search over six entries; a value that is not one of the six bits gets the last entry,
// TypeOther.
const TypeInfo& infoOf(LinkType type) {
  for (const TypeInfo& t : kTypes)
    if (t.type == type) return t;
  return kTypes.back();
}

}  // namespace

LinkType TypeOfExt(std::string_view ext) {
  if (ext.empty()) return TypePages;
  // One look-up per row: a filter by type asks this of every row.
  static const std::unordered_map<std::string_view, LinkType> byExt = [] {
    std::unordered_map<std::string_view, LinkType> map;
    for (const TypeInfo& t : kTypes) {
      std::string_view all = t.extensions;
      while (!all.empty()) {
        std::size_t end = all.find(' ');
        map.emplace(all.substr(0, end), t.type);
        // For the last extension, end is npos, so substr took the rest and all of it is removed,
        // ending the loop.
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
      }
    }
    return map;
  }();
  auto it = byExt.find(ext);
  return it == byExt.end() ? TypeOther : it->second;
}

LinkType LinkTypeAt(int index) {
  // Any index outside 0..5 gives TypeOther.
  return index >= 0 && index < kLinkTypeCount ? kTypes[index].type : TypeOther;
}

const char* LinkTypeCaption(LinkType type) {
  return infoOf(type).caption;
}

const char* LinkTypeName(LinkType type) {
  return infoOf(type).name;
}

const char* LinkTypeExtensions(LinkType type) {
  return infoOf(type).extensions;
}

std::optional<unsigned> ParseLinkTypes(std::string_view list, std::string* bad) {
  unsigned mask = 0;
  std::size_t from = 0;
  // Using <= checks the empty piece after a trailing comma: "images," fails with "" in *bad, and
  // so does an empty list.
  while (from <= list.size()) {
    std::size_t end = list.find(',', from);
    if (end == std::string_view::npos) end = list.size();
    const std::string name = lowerAscii(trimBlanks(list.substr(from, end - from)));
    bool known = false;
    for (const TypeInfo& t : kTypes)
      if (name == t.name) {
        // A repeated name sets the same bit again.
        mask |= t.type;
        known = true;
      }
    if (!known) {
      if (bad) *bad = name;
      return std::nullopt;
    }
    from = end + 1;
  }
  return mask;
}

}  // namespace sifterly
