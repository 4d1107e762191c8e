#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/list/LinkFilter.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListListener.h"

namespace sifterly {

// What a view of the list is told besides the list's own changes: all its
// rows may be new at once (the filter changed, or rows were deleted while it
// hides some), after which it reads them all again.
class ShownRowsListener : public LinkListListener {
 public:
  virtual void rowsAboutToBeReset() {}
  virtual void rowsReset() {}
};

// The rows of a link list that its filter lets through, in display order:
// what the window's list shows. Without an active filter it is the list
// itself, row for row, and passes the list's changes on unchanged; with one
// it keeps the shown rows and tells its listener their changes in its own
// numbering. Sorting, adding and deleting stay the list's work.
//
// A row the filter hides is never selected: setting a filter deselects the
// rows it hides, and rows the list itself selects (select all, generated
// rows) lose their selection when hidden. So every command that acts on the
// selected rows acts on shown rows only.
class ShownRows : private LinkListListener {
 public:
  static constexpr std::size_t npos = LinkList::npos;

  explicit ShownRows(LinkList& list);
  ~ShownRows() override;
  ShownRows(const ShownRows&) = delete;
  ShownRows& operator=(const ShownRows&) = delete;

  LinkList& List() { return list_; }
  const LinkList& List() const { return list_; }
  // The one listener (not owned), or nullptr.
  void SetListener(ShownRowsListener* listener) { listener_ = listener; }

  // Applies filter: the shown rows are read anew and the listener is reset.
  void SetFilter(LinkFilter filter);
  const LinkFilter& Filter() const { return filter_; }
  bool Filtering() const { return filtering_; }

  // The shown rows a view has been told of.
  std::size_t Count() const;
  const LinkRecord& Row(std::size_t i) const;
  // The list index of shown row i, and the shown index of list row i (npos
  // when hidden).
  std::size_t ListIndex(std::size_t i) const;
  std::size_t ShownIndex(std::size_t listIndex) const;

  // The view's selection and focus, in shown numbering.
  void SetSelected(std::size_t i, bool selected);
  void SetFocused(std::size_t i);
  std::size_t FocusedIndex() const;
  // Selects every shown row and focuses the first; nothing when none is shown.
  void SelectAll();

  // The selected rows in display order (all shown, since hidden rows are
  // never selected).
  std::vector<const LinkRecord*> SelectedRows() const;
  // What an export takes: the selected rows, or every shown row when none
  // is selected.
  std::vector<const LinkRecord*> RowsToExport() const;

  // "1,234 of 56,789": the shown rows of all rows.
  std::string CountText() const;

 private:
  void Rebuild();
  // Keeps the shown rows that a narrower filter lets through.
  void Narrow();
  void DropHiddenSelection();
  // The position in shown_ of the first row at list index first or later.
  std::size_t LowerBound(std::size_t first) const;
  void StartReset();
  void FinishReset();

  void rowsAboutToBeInserted(std::size_t first, std::size_t count) override;
  void rowsInserted(std::size_t first, std::size_t count) override;
  void rowsAboutToBeRemoved(std::size_t first, std::size_t count) override;
  void rowsRemoved(std::size_t first, std::size_t count) override;
  void rowsAboutToBeReordered() override;
  void rowsReordered(const std::vector<std::size_t>& oldToNew) override;
  void selectionChanged() override;
  void captionChanged(int column) override;
  void batchEnded() override;

  template <typename F>
  void Tell(F f) {
    if (listener_) f(*listener_);
  }

  LinkList& list_;
  ShownRowsListener* listener_ = nullptr;
  LinkFilter filter_;
  bool filtering_ = false;
  std::vector<const LinkRecord*> shown_;  // while filtering, in display order
  // Rows deleted while filtering: the view is reset once the deletion ends
  // (the list's batch), rather than told of each run of deleted rows.
  bool resetting_ = false;
  bool allGone_ = false;
  std::unordered_set<const LinkRecord*> gone_;
};

}  // namespace sifterly
