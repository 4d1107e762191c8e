#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/list/LinkRecord.h"

namespace sifterly {

class LinkList;

// Rows taken out of the list by one change, kept whole: the rows themselves
// (not copies) and the index each had just before it was taken out, in
// ascending order. No positions stand for 0, 1, 2 ... (a cleared list).
struct KeptRows {
  std::vector<LinkRecord::Owner> rows;
  std::vector<std::uint32_t> positions;
  std::size_t bytes = 0;  // memory held, rows and bookkeeping

  std::size_t PositionOf(std::size_t i) const { return positions.empty() ? i : positions[i]; }
};

// Undo and redo for the rows of a link list. While a history is attached the
// list reports every change of its rows here. One step is everything changed
// from the start to the end of the list's outermost batch, or a single change
// made outside a batch; a command therefore undoes as a whole.
//
// A step never copies the list. Rows a change took out are kept themselves,
// with their positions; rows a change added are named by the range of the
// add-order stamps they were given, which costs nothing per row. Undoing an
// addition takes those rows out and keeps them for redo; undoing a removal
// puts the kept rows back and remembers which rows they are (a pointer each)
// so that redo can take them out again.
//
// Memory: the oldest steps are dropped once the history holds more than
// maxSteps steps, or more bytes than the rows in the list (or the rows of the
// newest step, when it holds more; at least floorBytes) and an eighth of that
// again, so list and history together stay within about twice the memory of
// the rows. The newest step is always kept, however large: a cleared
// million-row list comes back, and the small steps before it stay too.
class UndoHistory {
 public:
  struct Limits {
    std::size_t maxSteps = 100;
    std::size_t floorBytes = std::size_t{64} << 20;
  };

  explicit UndoHistory(Limits limits) : limits_(limits) {}
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }
  // Memory held by the steps, in bytes (an estimate: rows with their texts
  // and the allocator's share, and the bookkeeping per row).
  std::size_t Bytes() const { return bytes_; }
  const Limits& limits() const { return limits_; }

  // Called whenever what can be undone or redone may have changed.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  friend class LinkList;

  // One change of a step. An addition is "in" (its rows are in the list,
  // named by the stamps [first, end)) or "out" (kept). A removal is "out"
  // (kept) or "in" (put back: the rows named by pointer).
  struct Part {
    bool added = false;
    bool in = true;
    std::uint32_t first = 0, end = 0;
    KeptRows kept;
    std::vector<LinkRecord*> rows;
    std::size_t Bytes() const { return kept.bytes + rows.capacity() * sizeof(LinkRecord*); }
  };
  struct Step {
    std::vector<Part> parts;
    std::size_t bytes = 0;
  };

  // Recording, from the list.
  void RecordAdded(std::uint32_t stamp);
  void RecordRemoved(KeptRows kept);
  // Closes the step being recorded, if any; rowBytes is the memory of the
  // rows now in the list.
  void Seal(std::size_t rowBytes);
  // Forgets every step (the list renumbered its rows).
  void Forget();

  // Replays, through the list.
  void Undo(LinkList& list);
  void Redo(LinkList& list);
  void Changed() {
    if (onChange_) onChange_();
  }
  void StartRecording();
  static std::size_t BytesOf(const Step& step);

  Limits limits_;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  Step open_;
  std::size_t bytes_ = 0;  // undo_ and redo_
  std::function<void()> onChange_;
};

}  // namespace sifterly
