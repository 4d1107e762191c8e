#include "core/list/UndoHistory.h"

#include <algorithm>

#include "core/list/LinkList.h"

namespace sifterly {

std::size_t UndoHistory::BytesOf(const Step& step) {
  std::size_t bytes = sizeof(Step);
  for (const Part& p : step.parts)
    bytes += sizeof(Part) + p.Bytes();
  return bytes;
}

void UndoHistory::StartRecording() {
  // A new change makes the undone steps unreachable.
  if (redo_.empty()) return;
  for (const Step& s : redo_)
    bytes_ -= s.bytes;
  redo_.clear();
}

void UndoHistory::RecordAdded(std::uint32_t stamp) {
  StartRecording();
  // Rows added one after another carry consecutive stamps: one range.
  if (!open_.parts.empty() && open_.parts.back().added && open_.parts.back().end == stamp) {
    ++open_.parts.back().end;
    return;
  }
  Part part;
  part.added = true;
  part.first = stamp;
  part.end = stamp + 1;
  open_.parts.push_back(std::move(part));
}

void UndoHistory::RecordRemoved(KeptRows kept) {
  if (kept.rows.empty()) return;
  StartRecording();
  Part part;
  part.in = false;
  part.kept = std::move(kept);
  open_.parts.push_back(std::move(part));
}

void UndoHistory::Seal(std::size_t rowBytes) {
  if (open_.parts.empty()) return;
  open_.bytes = BytesOf(open_);
  bytes_ += open_.bytes;
  undo_.push_back(std::move(open_));
  open_ = Step{};
  // The rows in the list, or those of the newest step when it holds more
  // (a cleared list), and an eighth on top for the smaller steps before it.
  const std::size_t rows = std::max(rowBytes, undo_.back().bytes);
  const std::size_t budget = std::max(limits_.floorBytes, rows) + rows / 8;
  while (undo_.size() > limits_.maxSteps || (bytes_ > budget && undo_.size() > 1)) {
    bytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
  Changed();
}

void UndoHistory::Forget() {
  undo_.clear();
  redo_.clear();
  open_ = Step{};
  bytes_ = 0;
  Changed();
}

void UndoHistory::Undo(LinkList& list) {
  Step step = std::move(undo_.back());
  undo_.pop_back();
  bytes_ -= step.bytes;
  // Later changes first, so that each one meets the list as it left it.
  for (auto it = step.parts.rbegin(); it != step.parts.rend(); ++it) {
    Part& p = *it;
    if (p.added) {
      p.kept = list.TakeStamped(p.first, p.end);
    } else {
      p.rows = list.PutBack(std::move(p.kept));
      p.kept = KeptRows{};
    }
    p.in = !p.added;
  }
  step.bytes = BytesOf(step);
  bytes_ += step.bytes;
  redo_.push_back(std::move(step));
  Changed();
}

void UndoHistory::Redo(LinkList& list) {
  Step step = std::move(redo_.back());
  redo_.pop_back();
  bytes_ -= step.bytes;
  for (Part& p : step.parts) {
    if (p.added) {
      list.PutBack(std::move(p.kept));
      p.kept = KeptRows{};
    } else {
      p.kept = list.TakeRows(p.rows);
      p.rows = {};
    }
    p.in = p.added;
  }
  step.bytes = BytesOf(step);
  bytes_ += step.bytes;
  undo_.push_back(std::move(step));
  Changed();
}

}  // namespace sifterly
