#pragma once

#include <cstddef>
#include <vector>

namespace sifterly {

// What a view of the link list needs to stay in step with it without reading
// it all again. Each change comes as a pair: the "about to" call while the list
// still shows the old state, the second call once the change is made; a Qt
// model forwards them to begin/end calls of its own. Between the two calls of
// a pair, and inside any call, a listener must not change the list.
//
// Rows appended inside a batch (BeginUpdate/EndUpdate) are announced together,
// as one insertion at the end, when the batch ends or before any other change
// of the rows. A model therefore answers its row count with
// LinkList::AnnouncedCount(), which counts exactly the rows it has been told of.
class LinkListListener {
 public:
  virtual ~LinkListListener() = default;

  // Rows first .. first + count - 1 (new numbering) are inserted.
  virtual void rowsAboutToBeInserted(std::size_t /*first*/, std::size_t /*count*/) {}
  virtual void rowsInserted(std::size_t /*first*/, std::size_t /*count*/) {}
  // Rows first .. first + count - 1 (numbering before the removal) are removed.
  virtual void rowsAboutToBeRemoved(std::size_t /*first*/, std::size_t /*count*/) {}
  virtual void rowsRemoved(std::size_t /*first*/, std::size_t /*count*/) {}
  // The same rows in a new order: the row that was at index i is now at
  // oldToNew[i].
  virtual void rowsAboutToBeReordered() {}
  virtual void rowsReordered(const std::vector<std::size_t>& /*oldToNew*/) {}
  // The list itself changed the selection flags or the focused row (select
  // all, rows selected by the sequence generator). Flags set through
  // LinkList::SetSelected, which is how a view reports the user's selection,
  // are not echoed.
  virtual void selectionChanged() {}
  // The caption of a column changed (the sort mark moved).
  virtual void captionChanged(int /*column*/) {}
  // The outermost batch ended, after its rows were announced and sorted: a
  // listener that put changes aside during the batch takes them up now.
  virtual void batchEnded() {}
};

}  // namespace sifterly
