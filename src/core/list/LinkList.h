#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/list/LinkIndex.h"
#include "core/list/LinkListListener.h"
#include "core/list/LinkRecord.h"
#include "core/list/UndoHistory.h"

namespace sifterly {

// The link list: the program's one document. It owns its rows in display
// order, their selection and the focused row, keeps them sorted by the sort
// column outside a batch, and finds rows by URL through an index. A window
// only presents it: it reads rows, captions and counts, reports the user's
// selection and clicks, and follows the changes through a LinkListListener.
class LinkList {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Optional hook that may change each comparison result of the sort: S1 and
  // S2 are the two cells, Compare the result so far (-1, 0 or 1).
  using CompareStrHook =
      std::function<void(std::string_view S1, std::string_view S2, int& Compare)>;

  LinkList();
  ~LinkList();
  LinkList(const LinkList&) = delete;
  LinkList& operator=(const LinkList&) = delete;

  // --- rows ---
  std::size_t Count() const { return rows_.size() - gapLen_; }
  // Row at index i (i < Count()).
  const LinkRecord& Row(std::size_t i) const { return *at(i); }
  // Host + Dir + FileName of row i; empty when i is not below Count().
  std::string GetURL(std::size_t i) const;
  // The index of a row of this list (npos for nullptr).
  std::size_t IndexOf(const LinkRecord* row) const;

  // Turns URL into a row. The URL is percent-decoded (a CR or LF, which
  // would split the row when the list is saved, is kept as "%0D" or "%0A");
  // a row that already has that URL is returned as it is; a URL holding
  // "mailto:" or "news:" (ASCII case ignored) gives nullptr; otherwise a new
  // row gets the query split off, the URL cut into Host, Dir and FileName,
  // the directory's "../" steps collapsed, the extension and the icon.
  // Outside a batch the new row goes where the sort puts it; inside one it
  // is appended. The pointer stays valid until the row is deleted.
  const LinkRecord* AddLink(std::string_view URL, std::string_view Tag);
  // Adds every URL of urls with tag, in order, exactly as AddLink one by one
  // would, in one batch; faster for many rows because it looks ahead.
  void AddLinks(const std::vector<std::string_view>& urls, std::string_view tag);
  // Makes room for n more rows, so that adding them allocates no table.
  void Reserve(std::size_t n);
  // The first row, in display order, whose URL equals URL byte for byte.
  const LinkRecord* FindURL(std::string_view URL) const;
  bool URLExists(std::string_view URL) const { return FindURL(URL) != nullptr; }

  // Deletes the selected rows; the number deleted.
  std::size_t DeleteSelected();
  // Deletes every row for which pred is true; the number deleted.
  std::size_t DeleteWhere(const std::function<bool(const LinkRecord&)>& pred);
  // Deletes all rows.
  void Clear();

  // "Count: " and the row count, or empty for an empty list.
  std::string CountText() const;

  // --- selection ---
  // How a view reports the user's selection; not echoed to listeners.
  void SetSelected(std::size_t i, bool selected);
  void SetSelected(const LinkRecord* row, bool selected);
  // Selects every row and focuses row 0; nothing on an empty list.
  void SelectAll();
  // Tells the listeners that flags set through SetSelected came from the
  // list's own work (rows selected by a command), not from the view.
  void NotifySelectionChanged();
  std::size_t SelectedCount() const;
  // The current row of the single-row actions: the first selected row in
  // display order, or npos.
  std::size_t CurrentIndex() const;
  // The URLs of the selected rows in display order.
  std::vector<std::string> SelectedURLs() const;
  // The focused row, or npos.
  std::size_t FocusedIndex() const;
  void SetFocused(std::size_t i);

  // --- sorting ---
  // -1, 0 or 1: a's cell of the sort column against b's, as unsigned bytes
  // with a prefix before the longer text, then the hook, then the direction.
  int CompareItems(const LinkRecord& a, const LinkRecord& b) const;
  // Orders all rows by column and direction (stable: rows with equal cells
  // keep their order) and moves the caption mark to that column.
  void SortByColumn(int column, bool ascending);
  // A click on the header of column: a second click on the same column turns
  // the direction, a click on another column keeps it.
  void ColumnClick(int column);

  int SortColumn() const { return FSortColumn; }
  bool Ascending() const { return FAscending; }
  int LastSortColumn() const { return FLastSortColumn; }
  int MarkLength() const { return FMarkLength; }
  const std::string& Plus() const { return FPlus; }
  const std::string& Minus() const { return FMinus; }
  void SetPlus(std::string mark) { FPlus = std::move(mark); }
  void SetMinus(std::string mark) { FMinus = std::move(mark); }
  void SetOnCompareStr(CompareStrHook hook);

  // Column captions as shown, sort mark included, and their default widths
  // in pixels.
  const std::string& Caption(int column) const;
  static const char* ColumnTitle(int column);
  static int ColumnDefaultWidth(int column);

  // --- batches ---
  // Inside a batch rows are appended unsorted; the batch's end sorts them
  // once. Batches nest; only the outermost end sorts.
  void BeginUpdate();
  void EndUpdate();
  bool InBatch() const { return updateCount_ > 0; }
  // BeginUpdate for its lifetime: the batch ends on every way out.
  class Batch {
   public:
    explicit Batch(LinkList& list) : list_(list) { list_.BeginUpdate(); }
    ~Batch() { list_.EndUpdate(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    LinkList& list_;
  };

  // --- undo ---
  // From now on every change of the rows is recorded for Undo and Redo (see
  // UndoHistory); without this call nothing is kept.
  void EnableUndo(UndoHistory::Limits limits = {});
  // The history, or nullptr while undo is off.
  UndoHistory* History() const { return history_.get(); }
  // Takes back the newest step, or does again the newest step taken back.
  // The rows come back where they stood, selected as they were, and the list
  // tells its listeners of the new selection. False when there is no step,
  // or while a batch is open.
  bool Undo();
  bool Redo();
  // What the rows in the list take in memory (see LinkRecord::Bytes), with
  // their places in the list.
  std::size_t RowBytes() const { return rowBytes_; }

  // --- listeners (not owned) ---
  void AddListener(LinkListListener* l);
  void RemoveListener(LinkListListener* l);
  // The rows announced to listeners so far (see LinkListListener).
  std::size_t AnnouncedCount() const { return Count() - unannounced_; }

 private:
  LinkRecord* at(std::size_t i) const {
    return i < gapAt_ ? rows_[i].get() : rows_[i + gapLen_].get();
  }
  // AddLink, with the hash of URL as given when the caller has it.
  const LinkRecord* AddLinkHashed(std::string_view URL, std::string_view Tag,
                                  std::optional<std::size_t> rawHash);
  LinkRecord::Owner MakeRow(std::string_view url, std::string_view tag);
  // DeleteWhere without recording: kept, when given, receives the rows
  // instead of freeing them.
  std::size_t RemoveWhere(const std::function<bool(const LinkRecord&)>& pred, KeptRows* kept);
  // For the undo history: takes out the rows stamped first .. end - 1, or
  // the rows given; puts kept rows back at their positions (or at the end,
  // past the last row) and gives the rows put back.
  KeptRows TakeStamped(std::uint32_t first, std::uint32_t end);
  // Takes the rows for which pred is true; all of them as a clear does.
  KeptRows TakeWhere(const std::function<bool(const LinkRecord&)>& pred);
  KeptRows TakeRows(const std::vector<LinkRecord*>& rows);
  std::vector<LinkRecord*> PutBack(KeptRows kept);
  void Stamp(LinkRecord& row);
  bool Recording() const { return history_ && !replaying_; }
  // Closes the history's step unless a batch is open.
  void SealStep();
  template <typename F>
  void Replay(F step);
  const std::string* InternTag(std::string_view tag);
  LinkRecord* FindFirst(std::string_view url, std::size_t hash) const;
  void Place(LinkRecord::Owner row);
  void SortRows();
  // Sorts the rows' positions by the sort column without the hook; false
  // when they are in order already.
  bool SortKeysInto(std::vector<std::uint32_t>& order) const;
  void AnnouncePending();
  void EnsurePositions() const;
  void SetCaptionMark(int column, bool ascending);
  template <typename F>
  void Notify(F f) {
    for (LinkListListener* l : listeners_)
      f(*l);
  }

  std::vector<LinkRecord::Owner> rows_;
  // While DeleteWhere works, rows_[gapAt_ .. gapAt_ + gapLen_) is a hole that
  // index arithmetic skips, so listeners see a consistent list between the
  // removal of one run of rows and the next.
  std::size_t gapAt_ = npos;
  std::size_t gapLen_ = 0;
  LinkIndex index_;
  std::set<std::string, std::less<>> tags_;  // every tag text of the rows, once
  const std::string* lastTag_ = nullptr;
  mutable bool positionsValid_ = true;
  bool sorted_ = true;  // rows ordered by the current sort; false after unsorted appends
  int updateCount_ = 0;
  std::size_t unannounced_ = 0;
  LinkRecord* focused_ = nullptr;
  std::vector<LinkListListener*> listeners_;
  friend class UndoHistory;
  std::unique_ptr<UndoHistory> history_;
  bool replaying_ = false;  // an undo or redo: nothing is recorded
  std::uint32_t nextStamp_ = 0;
  std::size_t rowBytes_ = 0;

  std::string FPlus = "+";
  std::string FMinus = "-";
  CompareStrHook FOnCompareStr;
  int FSortColumn = ColHost;
  bool FAscending = true;
  int FLastSortColumn = -1;
  int FMarkLength = 0;
  std::string captions_[kLinkColumnCount];
};

}  // namespace sifterly
