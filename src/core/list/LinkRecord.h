#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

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

  // Host + Dir + FileName.
  std::string_view URL() const { return {text(), urlLen_}; }
  std::string_view Host() const { return {text(), hostLen_}; }
  std::string_view Dir() const { return {text() + hostLen_, dirLen_}; }
  // The file part followed by the query part.
  std::string_view FileName() const {
    return {text() + hostLen_ + dirLen_, urlLen_ - hostLen_ - dirLen_};
  }
  // Extension of the file part, lower-cased, dot included; may be empty.
  std::string_view Ext() const { return {text() + urlLen_, extLen_}; }
  // Where the row came from: a tag entry text, "Custom" or "Seq".
  const std::string& Tag() const { return *tag_; }
  int Icon() const { return icon_; }
  bool Selected() const { return selected_; }

  // What the row takes in memory, texts and the allocator's share included.
  std::size_t Bytes() const {
    return (sizeof(LinkRecord) + urlLen_ + extLen_ + sizeof(std::size_t) + 15) & ~std::size_t{15};
  }

  // A row and its texts are one allocation: the URL's bytes and then the
  // extension's follow the fields, so that reading a row's URL (to sort, or
  // to compare it in the index) touches the memory the row already brought.
  // Whoever holds a row owns it through Owner; only the list makes rows.
  struct Free {
    void operator()(LinkRecord* row) const { ::operator delete(row); }
  };
  using Owner = std::unique_ptr<LinkRecord, Free>;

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
        return Ext();
      case ColTag:
        return *tag_;
      default:
        return {};
    }
  }

 private:
  friend class LinkList;
  friend class LinkIndex;

  static Owner Make(std::string_view host, std::string_view dir, std::string_view file,
                    std::string_view query, std::string_view ext, const std::string* tag);
  LinkRecord() = default;
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
  char* text() { return reinterpret_cast<char*>(this + 1); }

  std::size_t hash_ = 0;            // hash of the URL, kept for the index
  LinkRecord* prevSame_ = nullptr;  // other rows with the same URL
  LinkRecord* nextSame_ = nullptr;
  const std::string* tag_ = nullptr;  // shared by the rows with that tag
  std::size_t index_ = 0;             // display position while the list's positions are valid
  std::uint32_t urlLen_ = 0;
  std::uint32_t hostLen_ = 0;
  std::uint32_t dirLen_ = 0;
  std::uint32_t extLen_ = 0;
  std::uint8_t icon_ = kIconComplete;
  bool selected_ = false;
  bool marked_ = false;      // picked for a removal by the undo history
  std::uint32_t stamp_ = 0;  // add order: the undo history names added rows by it
};

// The stamp and the mark fill what was padding.
static_assert(sizeof(void*) != 8 || sizeof(LinkRecord) == 64);

// Freed without a destructor call, together with its texts.
static_assert(std::is_trivially_destructible_v<LinkRecord>);

inline LinkRecord::Owner LinkRecord::Make(std::string_view host, std::string_view dir,
                                          std::string_view file, std::string_view query,
                                          std::string_view ext, const std::string* tag) {
  const std::size_t url = host.size() + dir.size() + file.size() + query.size();
  void* memory = ::operator new(sizeof(LinkRecord) + url + ext.size());
  Owner row(new (memory) LinkRecord);
  char* p = row->text();
  for (std::string_view part : {host, dir, file, query, ext}) {
    if (!part.empty()) std::memcpy(p, part.data(), part.size());
    p += part.size();
  }
  row->urlLen_ = static_cast<std::uint32_t>(url);
  row->hostLen_ = static_cast<std::uint32_t>(host.size());
  row->dirLen_ = static_cast<std::uint32_t>(dir.size());
  row->extLen_ = static_cast<std::uint32_t>(ext.size());
  row->tag_ = tag;
  return row;
}

}  // namespace sifterly
