/*
 * Keeps, for one link list, the rows its filter lets through as pointers in list order, and
 * translates between list and shown numbering. As the list's private listener it relays each list
 * change to one ShownRowsListener: unchanged when no filter is active, otherwise rewritten into
 * shown positions. Deletions under a filter are not relayed row by row. The first one opens a
 * reset that gathers the deleted rows. The reset closes when the deletion or batch ends, or before
 * an insert, reorder or new filter. While it is open, Count reports no rows and index lookups give
 * npos.
 */
#include "core/list/ShownRows.h"

#include <algorithm>
#include <numeric>

namespace sifterly {

namespace {

// "56789" as "56,789".
std::string grouped(std::size_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: 1234567 gets
    // commas before the 2 and the 5, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

// Registers with the list for this object's whole life; the list is held by reference and must
// outlive it.
ShownRows::ShownRows(LinkList& list) : list_(list) {
  list_.AddListener(this);
}

ShownRows::~ShownRows() {
  list_.RemoveListener(this);
}

void ShownRows::SetFilter(LinkFilter filter) {
  const bool filtering = filter.Active();
  // Narrowing in place needs both the old and the new filter active and no open deletion reset,
  // because shown_ must already be exact.
  if (filtering && filtering_ && !resetting_ && filter.Narrows(filter_)) {
    // Typing on only hides more: the rows shown now are all there is to match.
    filter_ = std::move(filter);
    Tell([](ShownRowsListener& l) { l.rowsAboutToBeReset(); });
    Narrow();
    Tell([](ShownRowsListener& l) { l.rowsReset(); });
    return;
  }
  filter_ = std::move(filter);
  // Going from no filter to no filter changes nothing shown, so the view is not reset.
  if (!filtering && !filtering_) return;
  // An open deletion reset is closed first, so its rowsReset pairs with its own rowsAboutToBeReset
  // before the new reset starts.
  if (resetting_) FinishReset();
  Tell([](ShownRowsListener& l) { l.rowsAboutToBeReset(); });
  filtering_ = filtering;
  shown_.clear();
  if (filtering_) Rebuild();
  Tell([](ShownRowsListener& l) { l.rowsReset(); });
}

void ShownRows::Rebuild() {
  // One pass over every row: keep the ones the filter lets through, and take
  // the selection and focus from the others. The rows lie scattered in
  // memory, so a few ahead are fetched while one is matched.
  const std::size_t n = list_.Count(), announced = list_.AnnouncedCount();
  const std::size_t focused = list_.FocusedIndex();
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&list_.Row(i + kAhead));
    const LinkRecord& row = list_.Row(i);
    if (filter_.Matches(row)) {
      // A matching row at index AnnouncedCount or later is left out of shown_. Rows that do not
      // match lose selection and focus wherever they lie.
      if (i < announced) shown_.push_back(&row);
      continue;
    }
    if (row.Selected()) list_.SetSelected(i, false);
    if (i == focused) list_.SetFocused(npos);
  }
}

void ShownRows::Narrow() {
  const std::size_t focused = list_.FocusedIndex();
  // The focused row is remembered by pointer because shown_ is walked by pointer, not by list
  // index.
  const LinkRecord* focusedRow = focused == npos ? nullptr : &list_.Row(focused);
  std::size_t kept = 0;
  for (std::size_t k = 0; k < shown_.size(); ++k) {
    const LinkRecord* row = shown_[k];
    if (filter_.Matches(*row)) {
      // Kept rows are packed toward the front in their old order, so shown_ stays in list order
      // for LowerBound.
      shown_[kept++] = row;
      continue;
    }
    if (row->Selected()) list_.SetSelected(row, false);
    if (row == focusedRow) list_.SetFocused(npos);
  }
  shown_.resize(kept);
}

void ShownRows::DropHiddenSelection() {
  if (!filtering_) return;
  const std::size_t n = list_.Count();
  const std::size_t focused = list_.FocusedIndex();
  for (std::size_t i = 0; i < n; ++i) {
    const LinkRecord& row = list_.Row(i);
    // The filter is asked only about rows that are selected or focused; the others need no change.
    const bool hidden = (row.Selected() || i == focused) && !filter_.Matches(row);
    if (hidden && row.Selected()) list_.SetSelected(i, false);
    if (hidden && i == focused) list_.SetFocused(npos);
  }
}

std::size_t ShownRows::Count() const {
  if (!filtering_) return list_.AnnouncedCount();
  // During a deletion reset the view has been told that a reset is coming, so it is given no rows
  // until rowsReset.
  return resetting_ ? 0 : shown_.size();
}

const LinkRecord& ShownRows::Row(std::size_t i) const {
  return filtering_ ? *shown_[i] : list_.Row(i);
}

std::size_t ShownRows::ListIndex(std::size_t i) const {
  if (!filtering_) return i < list_.Count() ? i : npos;
  return i < shown_.size() && !resetting_ ? list_.IndexOf(shown_[i]) : npos;
}

std::size_t ShownRows::LowerBound(std::size_t first) const {
  // This binary search relies on shown_ being in ascending list-index order; each probe asks the
  // list for a row's index.
  auto it = std::partition_point(shown_.begin(), shown_.end(),
                                 [&](const LinkRecord* r) { return list_.IndexOf(r) < first; });
  return static_cast<std::size_t>(it - shown_.begin());
}

std::size_t ShownRows::ShownIndex(std::size_t listIndex) const {
  if (!filtering_) return listIndex < list_.AnnouncedCount() ? listIndex : npos;
  if (resetting_ || listIndex >= list_.Count()) return npos;
  const std::size_t k = LowerBound(listIndex);
  // LowerBound finds where the row would stand, and the pointer comparison tells whether it is
  // really shown. With shown list indices 2, 5 and 9, listIndex 5 gives 1 and listIndex 6 gives
  // npos.
  return k < shown_.size() && shown_[k] == &list_.Row(listIndex) ? k : npos;
}

void ShownRows::SetSelected(std::size_t i, bool selected) {
  const std::size_t at = ListIndex(i);
  // A shown index with no list row is ignored.
  if (at != npos) list_.SetSelected(at, selected);
}

void ShownRows::SetFocused(std::size_t i) {
  list_.SetFocused(ListIndex(i));
}

std::size_t ShownRows::FocusedIndex() const {
  const std::size_t focused = list_.FocusedIndex();
  return focused == npos ? npos : ShownIndex(focused);
}

void ShownRows::SelectAll() {
  if (!filtering_) {
    list_.SelectAll();
    return;
  }
  if (shown_.empty() || resetting_) return;
  // Hidden rows are never selected, so the shown ones are all there is to set.
  for (const LinkRecord* row : shown_)
    list_.SetSelected(row, true);
  list_.SetFocused(list_.IndexOf(shown_.front()));
  // One selection notice is sent after every row is set, not one per row.
  list_.NotifySelectionChanged();
}

std::vector<const LinkRecord*> ShownRows::SelectedRows() const {
  std::vector<const LinkRecord*> rows;
  for (std::size_t i = 0, n = list_.Count(); i < n; ++i) {
    if (i + 16 < n) __builtin_prefetch(&list_.Row(i + 16));
    // Walks the whole list rather than shown_, since hidden rows are never selected; list order is
    // also display order.
    if (list_.Row(i).Selected()) rows.push_back(&list_.Row(i));
  }
  return rows;
}

std::vector<const LinkRecord*> ShownRows::RowsToExport() const {
  std::vector<const LinkRecord*> rows = SelectedRows();
  if (!rows.empty()) return rows;
  const std::size_t n = Count();
  rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    rows.push_back(&Row(i));
  return rows;
}

std::string ShownRows::CountText() const {
  return grouped(Count()) + " of " + grouped(list_.Count());
}

// --- the list's changes ---

void ShownRows::StartReset() {
  // Only the first deletion of a run opens a reset; later ones add to it.
  if (resetting_) return;
  Tell([](ShownRowsListener& l) { l.rowsAboutToBeReset(); });
  resetting_ = true;
}

void ShownRows::FinishReset() {
  if (!resetting_) return;
  // Drops the deleted rows from shown_ and keeps the rest in order; a deletion of the whole list
  // just empties it.
  if (allGone_)
    shown_.clear();
  else
    std::erase_if(shown_, [this](const LinkRecord* r) { return gone_.count(r) > 0; });
  gone_.clear();
  allGone_ = false;
  resetting_ = false;
  Tell([](ShownRowsListener& l) { l.rowsReset(); });
}

void ShownRows::rowsAboutToBeInserted(std::size_t first, std::size_t count) {
  if (!filtering_) Tell([&](ShownRowsListener& l) { l.rowsAboutToBeInserted(first, count); });
}

void ShownRows::rowsInserted(std::size_t first, std::size_t count) {
  if (!filtering_) {
    Tell([&](ShownRowsListener& l) { l.rowsInserted(first, count); });
    return;
  }
  // Any open deletion reset is closed first, so the positions computed below refer to a shown_
  // without deleted rows.
  FinishReset();
  std::vector<const LinkRecord*> added;
  for (std::size_t i = first; i < first + count; ++i)
    if (filter_.Matches(list_.Row(i))) added.push_back(&list_.Row(i));
  if (added.empty()) return;
  // Rows appended at the end, as every batch adds them, follow every shown
  // row; a row put where the sort wants it is looked up.
  const std::size_t at = first + count == list_.Count() ? shown_.size() : LowerBound(first);
  Tell([&](ShownRowsListener& l) { l.rowsAboutToBeInserted(at, added.size()); });
  shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  Tell([&](ShownRowsListener& l) { l.rowsInserted(at, added.size()); });
}

void ShownRows::rowsAboutToBeRemoved(std::size_t first, std::size_t count) {
  if (!filtering_) {
    Tell([&](ShownRowsListener& l) { l.rowsAboutToBeRemoved(first, count); });
    return;
  }
  StartReset();
  // A deletion from the start that covers every row empties shown_ without recording each pointer.
  if (first == 0 && count >= list_.Count()) {
    allGone_ = true;
    return;
  }
  // Pointers are taken now, while rows first to first+count-1 are still in the list.
  for (std::size_t i = first; i < first + count; ++i)
    gone_.insert(&list_.Row(i));
}

void ShownRows::rowsRemoved(std::size_t first, std::size_t count) {
  if (!filtering_) {
    Tell([&](ShownRowsListener& l) { l.rowsRemoved(first, count); });
    return;
  }
  // Outside a batch no end of the deletion will be announced.
  if (!list_.InBatch()) FinishReset();
}

void ShownRows::batchEnded() {
  FinishReset();
}

void ShownRows::rowsAboutToBeReordered() {
  // The open reset must close before the reorder, because rowsReordered reads the list index of
  // every shown pointer.
  FinishReset();
  Tell([](ShownRowsListener& l) { l.rowsAboutToBeReordered(); });
}

void ShownRows::rowsReordered(const std::vector<std::size_t>& oldToNew) {
  if (!filtering_) {
    Tell([&](ShownRowsListener& l) { l.rowsReordered(oldToNew); });
    return;
  }
  // The shown rows keep their pointers; only their order follows the list's.
  const std::size_t n = shown_.size();
  // at holds each shown row's new list index, and sorting positions by it gives the new shown
  // order. For indices 7, 2 and 4, order is 1, 2, 0 and shownOldToNew is 2, 0, 1.
  std::vector<std::size_t> at(n), order(n);
  for (std::size_t k = 0; k < n; ++k)
    at[k] = list_.IndexOf(shown_[k]);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return at[a] < at[b]; });
  std::vector<std::size_t> shownOldToNew(n);
  std::vector<const LinkRecord*> reordered(n);
  for (std::size_t k = 0; k < n; ++k) {
    reordered[k] = shown_[order[k]];
    shownOldToNew[order[k]] = k;
  }
  shown_ = std::move(reordered);
  Tell([&](ShownRowsListener& l) { l.rowsReordered(shownOldToNew); });
}

void ShownRows::selectionChanged() {
  // Only flags change here, which the list does not announce: no listener
  // sees the list change inside this call.
  DropHiddenSelection();
  Tell([](ShownRowsListener& l) { l.selectionChanged(); });
}

void ShownRows::captionChanged(int column) {
  Tell([&](ShownRowsListener& l) { l.captionChanged(column); });
}

}  // namespace sifterly
