/*
 * Implements the URL index as an open-addressed table of (hash, head row) slots whose size is a
 * power of two, so hash & mask_ gives a slot's home and probing steps forward cyclically. Insert
 * either fills an empty slot or links the row into the chain of the row already holding that URL;
 * used_ counts slots, so distinct URLs only. Erase unlinks a chained row, promotes the next row to
 * head, or empties the slot by backward shift. Grow, Reserve and Rehash keep at most half the
 * slots used.
 */
#include "core/list/LinkIndex.h"

#include <functional>

namespace sifterly {

std::size_t LinkIndex::HashURL(std::string_view url) {
  return std::hash<std::string_view>{}(url);
}

LinkRecord* LinkIndex::Find(std::string_view url, std::size_t hash) const {
  if (slots_.empty()) return nullptr;
  // The loop always ends because Insert keeps at least half the slots empty.
  for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const Slot& s = slots_[i];
    if (!s.head) return nullptr;
    if (s.hash == hash && s.head->URL() == url) return s.head;
  }
}

void LinkIndex::Insert(LinkRecord* row) {
  // Keep the table at most half full: probes stay short and an empty slot
  // always ends a search.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  // A row that becomes a head must start with an empty chain.
  row->prevSame_ = row->nextSame_ = nullptr;
  for (std::size_t i = row->hash_ & mask_;; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (!s.head) {
      s = {row->hash_, row};
      ++used_;
      return;
    }
    if (s.hash == row->hash_ && s.head->URL() == row->URL()) {
      LinkRecord* head = s.head;
      row->prevSame_ = head;
      row->nextSame_ = head->nextSame_;
      if (head->nextSame_) head->nextSame_->prevSame_ = row;
      head->nextSame_ = row;
      return;
    }
  }
}

// head must be a slot's head: the probe has no empty-slot stop.
std::size_t LinkIndex::SlotOf(const LinkRecord* head) const {
  for (std::size_t i = head->hash_ & mask_;; i = (i + 1) & mask_)
    if (slots_[i].head == head) return i;
}

void LinkIndex::Erase(LinkRecord* row) {
  if (row->prevSame_) {
    row->prevSame_->nextSame_ = row->nextSame_;
    if (row->nextSame_) row->nextSame_->prevSame_ = row->prevSame_;
    row->prevSame_ = row->nextSame_ = nullptr;
    return;
  }
  std::size_t i = SlotOf(row);
  // The next row takes over the slot; its hash is the same because its URL is.
  if (row->nextSame_) {
    slots_[i].head = row->nextSame_;
    row->nextSame_->prevSame_ = nullptr;
    row->nextSame_ = nullptr;
    return;
  }
  // Backward-shift deletion: move each following entry of the probe run into
  // the hole when its home slot lies at or before the hole (cyclically).
  std::size_t hole = i;
  for (std::size_t j = (i + 1) & mask_; slots_[j].head; j = (j + 1) & mask_) {
    std::size_t home = slots_[j].hash & mask_;
    // With mask 7 and hole 2, an entry at j 4 with home 1 moves into the hole; with home 3 it
    // stays, as its probe never passed slot 2.
    bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
    if (movable) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = {0, nullptr};
  --used_;
}

void LinkIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  mask_ = 0;
  used_ = 0;
}

void LinkIndex::Reserve(std::size_t n) {
  // For example n 100 on an empty table: 64, 128, then 256, the first size of at least 200.
  std::size_t size = slots_.empty() ? 64 : slots_.size();
  while (size < n * 2)
    size *= 2;
  if (size > slots_.size()) Rehash(size);
}

void LinkIndex::Grow() {
  Rehash(slots_.empty() ? 64 : slots_.size() * 2);
}

void LinkIndex::Rehash(std::size_t size) {
  // Entries are distinct already, so reinsertion compares no URLs.
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{0, nullptr});
  mask_ = size - 1;
  for (const Slot& s : old) {
    if (!s.head) continue;
    std::size_t i = s.hash & mask_;
    while (slots_[i].head)
      i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

}  // namespace sifterly
