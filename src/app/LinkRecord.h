#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sifterly {

// The five columns of the link list, in the order the window shows them.
enum LinkColumn : int { ColHost = 0, ColDir = 1, ColFileName = 2, ColExt = 3, ColTag = 4 };
inline constexpr int kLinkColumnCount = 5;

// One row of the link list. The URL is held whole and Host, Dir and FileName
// are cuts of it, so a row's URL is always exactly Host + Dir + FileName.
// Rows are made only by LinkList::AddLink and changed only by their list, which
// keeps its index by URL and its order in step with them.
class LinkRecord {
 public:
  // Icon of a complete link, and of one without host or whose directory climbs
  // above its root.
  static constexpr int kIconComplete = 2;
  static constexpr int kIconBroken = 3;

  std::string_view Host() const { return std::string_view(url_).substr(0, hostLen_); }
  std::string_view Dir() const { return std::string_view(url_).substr(hostLen_, dirLen_); }
  // The file part followed by the query part.
  std::string_view FileName() const { return std::string_view(url_).substr(hostLen_ + dirLen_); }
  // Extension of the file part, lower-cased, dot included; may be empty.
  const std::string& Ext() const { return ext_; }
  // Where the row came from: a tag entry text, "Custom" or "Seq".
  const std::string& Tag() const { return tag_; }
  int Icon() const { return icon_; }
  bool Selected() const { return selected_; }
  // Host + Dir + FileName.
  const std::string& URL() const { return url_; }

  // The text of a column (ColHost ... ColTag); empty for any other number.
  std::string_view Cell(int column) const {
    switch (column) {
      case ColHost:
        return Host();
      case ColDir:
        return Dir();
      case ColFileName:
        return FileName();
      case ColExt:
        return ext_;
      case ColTag:
        return tag_;
      default:
        return {};
    }
  }

 private:
  friend class LinkList;
  friend class LinkIndex;

  std::string url_;
  std::string ext_;
  std::string tag_;
  std::size_t hash_ = 0;            // hash of url_, kept for the index
  LinkRecord* prevSame_ = nullptr;  // other rows with the same URL
  LinkRecord* nextSame_ = nullptr;
  std::size_t index_ = 0;  // display position while the list's positions are valid
  std::uint32_t hostLen_ = 0;
  std::uint32_t dirLen_ = 0;
  std::uint8_t icon_ = kIconComplete;
  bool selected_ = false;
};

}  // namespace sifterly
