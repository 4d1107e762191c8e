#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/list/LinkRecord.h"

namespace sifterly {

// The link list's index by URL: one entry per distinct URL, holding the rows
// with that URL as a chain (several rows can share a URL when their rebuilt
// text differs from the text they were added with). Open addressing with
// linear probing keeps a lookup to a few cache lines and an insertion free of
// allocation; erasing shifts the following entries back instead of leaving
// tombstones, so the table never degrades after many deletes.
class LinkIndex {
 public:
  // Some row whose URL equals url (hash is HashURL(url)), or nullptr. Further
  // rows with that URL follow through the row's chain.
  LinkRecord* Find(std::string_view url, std::size_t hash) const;
  // Asks the processor to fetch the table slot where a lookup of hash starts.
  void Prefetch(std::size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
  }
  // Adds row under its URL; row->hash_ must be set.
  void Insert(LinkRecord* row);
  // Removes row (which must be in the index).
  void Erase(LinkRecord* row);
  void Clear();
  // Makes room for n distinct URLs in all.
  void Reserve(std::size_t n);
  std::size_t DistinctCount() const { return used_; }

  static std::size_t HashURL(std::string_view url);

 private:
  struct Slot {
    std::size_t hash;
    LinkRecord* head;  // nullptr: empty slot
  };
  void Grow();
  void Rehash(std::size_t size);
  std::size_t SlotOf(const LinkRecord* head) const;

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

}  // namespace sifterly
