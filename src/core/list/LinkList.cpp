#include "core/list/LinkList.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/base/Text.h"
#include "core/url/UrlParts.h"

namespace sifterly {

namespace {

const char* const kTitles[kLinkColumnCount] = {"Host", "Dir", "File name", "Ext", "Tag"};
const int kWidths[kLinkColumnCount] = {180, 220, 165, 40, 100};

bool validColumn(int column) {
  return column >= 0 && column < kLinkColumnCount;
}

// The extension of a file part as the Ext column shows it: from its last "."
// on, lower-cased, unless a "\" or ":" follows that dot.
std::string extensionOf(std::string_view file) {
  std::size_t p = file.find_last_of(".\\:");
  if (p == std::string_view::npos || file[p] != '.') return {};
  return lowerAscii(file.substr(p));
}

// Whether the URL holds "mailto:" or "news:", ASCII case ignored: each ":"
// is checked for one of the two names before it.
bool refusedScheme(std::string_view url) {
  for (std::size_t p = url.find(':'); p != std::string_view::npos; p = url.find(':', p + 1)) {
    if (p >= 6 && equalsIgnoreCase(url.substr(p - 6, 6), "mailto")) return true;
    if (p >= 4 && equalsIgnoreCase(url.substr(p - 4, 4), "news")) return true;
  }
  return false;
}

bool holdsLineBreak(std::string_view s) {
  return !s.empty() &&
         (std::memchr(s.data(), '\n', s.size()) || std::memchr(s.data(), '\r', s.size()));
}

// A row never holds a line break: a saved list would split it into two rows,
// and a request line would end early. A CR or LF, most often decoded from
// "%0D" or "%0A", is written back as that escape.
std::string KeepLinesWhole(std::string url) {
  if (!holdsLineBreak(url)) return url;
  std::string kept;
  kept.reserve(url.size() + 8);
  for (char c : url) {
    if (c == '\r')
      kept += "%0D";
    else if (c == '\n')
      kept += "%0A";
    else
      kept += c;
  }
  return kept;
}

}  // namespace

LinkList::LinkList() {
  for (int c = 0; c < kLinkColumnCount; ++c)
    captions_[c] = kTitles[c];
}

LinkList::~LinkList() = default;

const char* LinkList::ColumnTitle(int column) {
  return validColumn(column) ? kTitles[column] : "";
}

int LinkList::ColumnDefaultWidth(int column) {
  return validColumn(column) ? kWidths[column] : 0;
}

const std::string& LinkList::Caption(int column) const {
  static const std::string none;
  return validColumn(column) ? captions_[column] : none;
}

std::string LinkList::GetURL(std::size_t i) const {
  return i < Count() ? std::string(at(i)->URL()) : std::string();
}

void LinkList::EnsurePositions() const {
  if (positionsValid_) return;
  const std::size_t n = Count();
  for (std::size_t i = 0; i < n; ++i)
    at(i)->index_ = i;
  positionsValid_ = true;
}

std::size_t LinkList::IndexOf(const LinkRecord* row) const {
  if (!row) return npos;
  EnsurePositions();
  std::size_t i = row->index_;
  return i < Count() && at(i) == row ? i : npos;
}

// --- adding and finding ---

const LinkRecord* LinkList::AddLink(std::string_view URL, std::string_view Tag) {
  return AddLinkHashed(URL, Tag, std::nullopt);
}

void LinkList::AddLinks(const std::vector<std::string_view>& urls, std::string_view tag) {
  Batch batch(*this);
  Reserve(urls.size());
  // Each lookup in the index misses the cache once; hashing a few URLs ahead
  // and fetching their slots early lets those misses overlap.
  constexpr std::size_t kAhead = 8;
  std::size_t ahead[kAhead];
  const std::size_t n = urls.size();
  for (std::size_t i = 0; i < n && i < kAhead; ++i) {
    ahead[i] = LinkIndex::HashURL(urls[i]);
    index_.Prefetch(ahead[i]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t hash = ahead[i % kAhead];
    if (i + kAhead < n) {
      ahead[i % kAhead] = LinkIndex::HashURL(urls[i + kAhead]);
      index_.Prefetch(ahead[i % kAhead]);
    }
    AddLinkHashed(urls[i], tag, hash);
  }
}

const LinkRecord* LinkList::AddLinkHashed(std::string_view URL, std::string_view Tag,
                                          std::optional<std::size_t> rawHash) {
  std::string decoded;
  std::string_view url = URL;
  std::size_t hash;
  if (url.find('%') != std::string_view::npos || holdsLineBreak(url)) {
    decoded = KeepLinesWhole(DecodePercent(url));
    url = decoded;
    hash = LinkIndex::HashURL(url);
  } else {
    hash = rawHash ? *rawHash : LinkIndex::HashURL(url);
  }
  // The duplicate check compares the text as it came with the rebuilt URLs.
  if (const LinkRecord* existing = FindFirst(url, hash)) return existing;
  if (refusedScheme(url)) return nullptr;
  LinkRecord::Owner row = MakeRow(url, Tag);
  row->hash_ = row->URL() == url ? hash : LinkIndex::HashURL(row->URL());
  Stamp(*row);
  rowBytes_ += row->Bytes() + sizeof(LinkRecord::Owner);
  LinkRecord* added = row.get();
  index_.Insert(added);
  Place(std::move(row));
  if (Recording()) {
    history_->RecordAdded(added->stamp_);
    SealStep();
  }
  return added;
}

LinkRecord::Owner LinkList::MakeRow(std::string_view url, std::string_view tag) {
  // The query goes into the FileName cell. A "/" just before the "?" goes
  // with it, so that "dir/?a=1" keeps Dir "/dir" without a trailing "/".
  std::string_view query;
  bool slashMoved = false;
  if (std::size_t q = url.find('?'); q != std::string_view::npos) {
    if (q > 0 && url[q - 1] == '/') {
      --q;
      slashMoved = true;
    }
    query = url.substr(q);
    url = url.substr(0, q);
  }
  const URLPartsView parts = SplitURLView(url);
  // CollapseDots never gives an empty text: an empty directory becomes "/".
  // ".." means a step climbs above the root: the directory stays as written
  // and the row is marked broken. Without a "../" step it changes nothing
  // else, and most directories have none.
  std::string collapsed;
  std::string_view dir = parts.Dir.empty() ? std::string_view("/") : parts.Dir;
  bool climbs = false;
  if (parts.Dir.find("../") != std::string_view::npos) {
    collapsed = CollapseDots(parts.Dir);
    climbs = collapsed == "..";
    if (!climbs) dir = collapsed;
  }
  // With nothing between the host and "/?", that "/" is the directory itself:
  // moving it into the query as well would double it ("h//?a").
  if (slashMoved && parts.Dir.empty() && parts.FileName.empty()) query.remove_prefix(1);

  LinkRecord::Owner row = LinkRecord::Make(parts.Host, dir, parts.FileName, query,
                                           extensionOf(parts.FileName), InternTag(tag));
  row->icon_ = !parts.Host.empty() && !climbs ? LinkRecord::kIconComplete : LinkRecord::kIconBroken;
  return row;
}

LinkRecord* LinkList::FindFirst(std::string_view url, std::size_t hash) const {
  LinkRecord* head = index_.Find(url, hash);
  if (!head || !head->nextSame_) return head;
  EnsurePositions();
  LinkRecord* first = head;
  for (LinkRecord* r = head->nextSame_; r; r = r->nextSame_)
    if (r->index_ < first->index_) first = r;
  return first;
}

void LinkList::Reserve(std::size_t n) {
  rows_.reserve(rows_.size() + n);
  index_.Reserve(index_.DistinctCount() + n);
}

const LinkRecord* LinkList::FindURL(std::string_view URL) const {
  return FindFirst(URL, LinkIndex::HashURL(URL));
}

const std::string* LinkList::InternTag(std::string_view tag) {
  // An import gives long runs of rows the same tag.
  if (lastTag_ && *lastTag_ == tag) return lastTag_;
  auto it = tags_.find(tag);
  if (it == tags_.end()) it = tags_.emplace(tag).first;
  lastTag_ = &*it;
  return lastTag_;
}

void LinkList::Place(LinkRecord::Owner row) {
  if (InBatch()) {
    // Appending keeps the order when the new row sorts at or after the last
    // one; the batch's end then has nothing to sort.
    if (sorted_ && Count() > 0 && (FOnCompareStr || CompareItems(*at(Count() - 1), *row) > 0))
      sorted_ = false;
    if (positionsValid_) row->index_ = Count();
    rows_.push_back(std::move(row));
    ++unannounced_;
    return;
  }
  AnnouncePending();
  if (!sorted_) {
    if (positionsValid_) row->index_ = Count();
    rows_.push_back(std::move(row));
    ++unannounced_;
    SortRows();
    return;
  }
  // The list is sorted: the stable place of a new last row is after every row
  // that compares equal to it.
  auto pos = std::upper_bound(rows_.begin(), rows_.end(), row,
                              [this](const LinkRecord::Owner& a, const LinkRecord::Owner& b) {
                                return CompareItems(*a, *b) < 0;
                              });
  const std::size_t i = static_cast<std::size_t>(pos - rows_.begin());
  Notify([&](LinkListListener& l) { l.rowsAboutToBeInserted(i, 1); });
  rows_.insert(pos, std::move(row));
  positionsValid_ = false;
  Notify([&](LinkListListener& l) { l.rowsInserted(i, 1); });
}

void LinkList::AnnouncePending() {
  if (unannounced_ == 0) return;
  const std::size_t first = Count() - unannounced_, count = unannounced_;
  Notify([&](LinkListListener& l) { l.rowsAboutToBeInserted(first, count); });
  unannounced_ = 0;
  Notify([&](LinkListListener& l) { l.rowsInserted(first, count); });
}

// --- deleting ---

std::size_t LinkList::DeleteSelected() {
  Batch batch(*this);
  return DeleteWhere([](const LinkRecord& r) { return r.selected_; });
}

std::size_t LinkList::DeleteWhere(const std::function<bool(const LinkRecord&)>& pred) {
  if (!Recording()) return RemoveWhere(pred, nullptr);
  KeptRows kept;
  const std::size_t deleted = RemoveWhere(pred, &kept);
  history_->RecordRemoved(std::move(kept));
  SealStep();
  return deleted;
}

std::size_t LinkList::RemoveWhere(const std::function<bool(const LinkRecord&)>& pred,
                                  KeptRows* kept) {
  AnnouncePending();
  // One pass: kept rows move up to the write position w; each run of rows to
  // delete is announced, freed and then skipped through the gap, so that the
  // whole deletion costs one walk over the rows however scattered they are.
  const std::size_t n = rows_.size();
  std::size_t w = 0, deleted = 0;
  for (std::size_t r = 0; r < n;) {
    if (!pred(*rows_[r])) {
      if (w != r) rows_[w] = std::move(rows_[r]);
      ++w;
      ++r;
      continue;
    }
    std::size_t end = r + 1;
    while (end < n && pred(*rows_[end]))
      ++end;
    gapAt_ = w;
    gapLen_ = r - w;
    const std::size_t count = end - r;
    Notify([&](LinkListListener& l) { l.rowsAboutToBeRemoved(w, count); });
    for (std::size_t k = r; k < end; ++k) {
      index_.Erase(rows_[k].get());
      if (focused_ == rows_[k].get()) focused_ = nullptr;
      const std::size_t bytes = rows_[k]->Bytes() + sizeof(LinkRecord::Owner);
      rowBytes_ -= bytes;
      if (kept) {
        kept->bytes += bytes + sizeof(std::uint32_t);
        kept->rows.push_back(std::move(rows_[k]));
        kept->positions.push_back(static_cast<std::uint32_t>(k));
      } else {
        rows_[k].reset();
      }
    }
    gapLen_ = end - w;
    positionsValid_ = false;
    Notify([&](LinkListListener& l) { l.rowsRemoved(w, count); });
    deleted += count;
    r = end;
  }
  rows_.resize(w);
  gapAt_ = npos;
  gapLen_ = 0;
  positionsValid_ = false;
  return deleted;
}

void LinkList::Clear() {
  Batch batch(*this);
  // Rows not yet announced were never seen by a listener: they just go.
  const std::size_t announced = AnnouncedCount();
  if (announced) Notify([&](LinkListListener& l) { l.rowsAboutToBeRemoved(0, announced); });
  KeptRows kept;
  if (Recording()) {
    // The rows go to the history whole, in their order: no positions needed.
    kept.rows = std::move(rows_);
    kept.bytes = rowBytes_;
  }
  rows_.clear();
  index_.Clear();
  if (!history_) {
    // Rows kept for undo still point at their tags.
    tags_.clear();
    lastTag_ = nullptr;
  }
  rowBytes_ = 0;
  unannounced_ = 0;
  focused_ = nullptr;
  positionsValid_ = true;
  sorted_ = true;
  if (announced) Notify([&](LinkListListener& l) { l.rowsRemoved(0, announced); });
  if (!kept.rows.empty()) history_->RecordRemoved(std::move(kept));
}

std::string LinkList::CountText() const {
  return Count() ? "Count: " + toDecimal(static_cast<long long>(Count())) : std::string();
}

// --- selection ---

void LinkList::SetSelected(std::size_t i, bool selected) {
  if (i < Count()) at(i)->selected_ = selected;
}

void LinkList::SetSelected(const LinkRecord* row, bool selected) {
  std::size_t i = IndexOf(row);
  if (i != npos) at(i)->selected_ = selected;
}

void LinkList::SelectAll() {
  const std::size_t n = Count();
  if (n == 0) return;
  for (std::size_t i = 0; i < n; ++i)
    at(i)->selected_ = true;
  focused_ = at(0);
  NotifySelectionChanged();
}

void LinkList::NotifySelectionChanged() {
  Notify([](LinkListListener& l) { l.selectionChanged(); });
}

std::size_t LinkList::SelectedCount() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < Count(); ++i)
    n += at(i)->selected_;
  return n;
}

std::size_t LinkList::CurrentIndex() const {
  for (std::size_t i = 0; i < Count(); ++i)
    if (at(i)->selected_) return i;
  return npos;
}

std::vector<std::string> LinkList::SelectedURLs() const {
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < Count(); ++i)
    if (at(i)->selected_) urls.emplace_back(at(i)->URL());
  return urls;
}

std::size_t LinkList::FocusedIndex() const {
  return IndexOf(focused_);
}

void LinkList::SetFocused(std::size_t i) {
  focused_ = i < Count() ? at(i) : nullptr;
}

// --- sorting ---

int LinkList::CompareItems(const LinkRecord& a, const LinkRecord& b) const {
  std::string_view s1 = a.Cell(FSortColumn), s2 = b.Cell(FSortColumn);
  // string_view compares as unsigned bytes, a prefix before the longer text.
  int c = s1.compare(s2);
  int result = c < 0 ? -1 : (c > 0 ? 1 : 0);
  if (FOnCompareStr) FOnCompareStr(s1, s2, result);
  return FAscending ? result : -result;
}

void LinkList::SetOnCompareStr(CompareStrHook hook) {
  FOnCompareStr = std::move(hook);
  sorted_ = false;  // the order in force may not be the hook's
}

namespace {

// A sort key: the cell's first 16 bytes after the prefix that every cell of
// the column shares, as two big-endian words, so that most comparisons decide
// on the key alone without reading the rows; the whole cell for the rest.
struct SortKey {
  std::uint64_t head0, head1;
  const char* data;
  std::uint32_t size;
  std::uint32_t pos;
  std::string_view cell() const { return {data, size}; }
};

std::uint64_t bigEndianWord(std::string_view s, std::size_t from) {
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < 8; ++i)
    w = (w << 8) | (from + i < s.size() ? static_cast<unsigned char>(s[from + i]) : 0u);
  return w;
}

// Orders like comparing the cells as unsigned bytes, a prefix first: the
// words are the bytes themselves, padded with zeros, and when they are equal
// and both cells end inside them only the lengths are left to differ.
struct KeyLess {
  std::size_t covered;  // common prefix + 16
  bool operator()(const SortKey& a, const SortKey& b) const {
    if (a.head0 != b.head0) return a.head0 < b.head0;
    if (a.head1 != b.head1) return a.head1 < b.head1;
    if (a.size <= covered && b.size <= covered) return a.size < b.size;
    return a.cell() < b.cell();
  }
};

}  // namespace

bool LinkList::SortKeysInto(std::vector<std::uint32_t>& order) const {
  const std::size_t n = rows_.size();
  std::vector<SortKey> keys(n);
  std::string_view first = rows_[0]->Cell(FSortColumn);
  std::size_t common = first.size();
  // The rows lie scattered in memory: fetch a few ahead, and their cells.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(rows_[i + kAhead].get());
    if (i + kAhead / 2 < n) __builtin_prefetch(rows_[i + kAhead / 2]->Cell(FSortColumn).data());
    std::string_view cell = rows_[i]->Cell(FSortColumn);
    keys[i].data = cell.data();
    keys[i].size = static_cast<std::uint32_t>(cell.size());
    keys[i].pos = static_cast<std::uint32_t>(i);
    std::size_t k = 0;
    const std::size_t limit = std::min(common, cell.size());
    while (k < limit && cell[k] == first[k])
      ++k;
    common = k;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(keys[i + kAhead].data + common);
    SortKey& key = keys[i];
    key.head0 = bigEndianWord(key.cell(), common);
    key.head1 = bigEndianWord(key.cell(), common + 8);
  }
  const KeyLess less{common + 16};
  auto down = [&less](const SortKey& a, const SortKey& b) { return less(b, a); };
  if (FAscending ? std::is_sorted(keys.begin(), keys.end(), less)
                 : std::is_sorted(keys.begin(), keys.end(), down))
    return false;
  if (FAscending)
    std::stable_sort(keys.begin(), keys.end(), less);
  else
    std::stable_sort(keys.begin(), keys.end(), down);
  for (std::size_t i = 0; i < n; ++i)
    order[i] = keys[i].pos;
  return true;
}

void LinkList::SortRows() {
  AnnouncePending();
  const std::size_t n = Count();
  if (n < 2) {
    sorted_ = true;
    return;
  }
  std::vector<std::uint32_t> order(n);
  if (!FOnCompareStr) {
    if (!SortKeysInto(order)) {
      sorted_ = true;
      return;
    }
  } else {
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
      return CompareItems(*rows_[a], *rows_[b]) < 0;
    });
  }
  sorted_ = true;
  bool moved = false;
  for (std::size_t i = 0; i < n && !moved; ++i)
    moved = order[i] != i;
  if (!moved) return;

  Notify([](LinkListListener& l) { l.rowsAboutToBeReordered(); });
  std::vector<LinkRecord::Owner> sortedRows(n);
  std::vector<std::size_t> oldToNew(listeners_.empty() ? 0 : n);
  for (std::size_t i = 0; i < n; ++i) {
    sortedRows[i] = std::move(rows_[order[i]]);
    if (!oldToNew.empty()) oldToNew[order[i]] = i;
  }
  rows_ = std::move(sortedRows);
  positionsValid_ = false;  // renumbered when next asked: not every sort is followed by a lookup
  Notify([&](LinkListListener& l) { l.rowsReordered(oldToNew); });
}

void LinkList::SortByColumn(int column, bool ascending) {
  if (!validColumn(column)) return;
  FSortColumn = column;
  FAscending = ascending;
  sorted_ = false;
  SortRows();
  SetCaptionMark(column, ascending);
}

void LinkList::SetCaptionMark(int column, bool ascending) {
  const int last = FLastSortColumn;
  if (last >= 0) {
    std::string& caption = captions_[last];
    caption.resize(caption.size() - std::min<std::size_t>(caption.size(), FMarkLength));
  }
  const std::string& mark = ascending ? FPlus : FMinus;
  captions_[column] += mark;
  FMarkLength = static_cast<int>(mark.size());
  FLastSortColumn = column;
  if (last >= 0 && last != column) Notify([&](LinkListListener& l) { l.captionChanged(last); });
  Notify([&](LinkListListener& l) { l.captionChanged(column); });
}

void LinkList::ColumnClick(int column) {
  if (!validColumn(column)) return;
  if (column == FLastSortColumn) FAscending = !FAscending;
  SortByColumn(column, FAscending);
}

// --- batches and listeners ---

void LinkList::BeginUpdate() {
  ++updateCount_;
}

void LinkList::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ > 0) return;
  AnnouncePending();
  if (!sorted_) SortRows();
  SealStep();
  Notify([](LinkListListener& l) { l.batchEnded(); });
}

void LinkList::AddListener(LinkListListener* l) {
  if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
    listeners_.push_back(l);
}

void LinkList::RemoveListener(LinkListListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

// --- undo ---

void LinkList::EnableUndo(UndoHistory::Limits limits) {
  history_ = std::make_unique<UndoHistory>(limits);
}

void LinkList::SealStep() {
  if (Recording() && !InBatch()) history_->Seal(rowBytes_);
}

void LinkList::Stamp(LinkRecord& row) {
  if (nextStamp_ == UINT32_MAX) {
    // Four thousand million rows added in one run: the stamps start again
    // from the rows listed now, and the steps, which name rows by their old
    // stamps, are forgotten.
    const std::size_t n = Count();
    for (std::size_t i = 0; i < n; ++i)
      at(i)->stamp_ = static_cast<std::uint32_t>(i);
    nextStamp_ = static_cast<std::uint32_t>(n);
    if (history_) history_->Forget();
  }
  row.stamp_ = nextStamp_++;
}

template <typename F>
void LinkList::Replay(F step) {
  replaying_ = true;
  try {
    Batch batch(*this);
    step();
  } catch (...) {
    replaying_ = false;
    throw;
  }
  replaying_ = false;
  NotifySelectionChanged();
}

bool LinkList::Undo() {
  if (!history_ || InBatch() || !history_->CanUndo()) return false;
  Replay([this] { history_->Undo(*this); });
  return true;
}

bool LinkList::Redo() {
  if (!history_ || InBatch() || !history_->CanRedo()) return false;
  Replay([this] { history_->Redo(*this); });
  return true;
}

KeptRows LinkList::TakeWhere(const std::function<bool(const LinkRecord&)>& pred) {
  KeptRows kept;
  AnnouncePending();
  const std::size_t n = Count();
  if (n > 0 && std::all_of(rows_.begin(), rows_.end(),
                           [&](const LinkRecord::Owner& r) { return pred(*r); })) {
    // Every row goes (an Open that cleared the list, taken back or done
    // again): as a clear does, without taking each row out of the index.
    Notify([&](LinkListListener& l) { l.rowsAboutToBeRemoved(0, n); });
    kept.rows = std::move(rows_);
    kept.bytes = rowBytes_;
    rows_.clear();
    index_.Clear();
    rowBytes_ = 0;
    focused_ = nullptr;
    positionsValid_ = true;
    Notify([&](LinkListListener& l) { l.rowsRemoved(0, n); });
    return kept;
  }
  RemoveWhere(pred, &kept);
  return kept;
}

KeptRows LinkList::TakeStamped(std::uint32_t first, std::uint32_t end) {
  return TakeWhere([first, end](const LinkRecord& r) { return r.stamp_ - first < end - first; });
}

KeptRows LinkList::TakeRows(const std::vector<LinkRecord*>& rows) {
  for (LinkRecord* r : rows)
    r->marked_ = true;
  KeptRows kept = TakeWhere([](const LinkRecord& r) { return r.marked_; });
  for (const LinkRecord::Owner& r : kept.rows)
    r->marked_ = false;
  return kept;
}

std::vector<LinkRecord*> LinkList::PutBack(KeptRows kept) {
  AnnouncePending();
  const std::size_t m = Count(), k = kept.rows.size(), n = m + k;
  std::vector<LinkRecord*> back;
  back.reserve(k);
  if (k == 0) return back;
  // Two announcements however scattered the rows: they come back at the end,
  // as a batch adds rows, and then all move to their places at once, as a
  // sort moves rows. A listener that follows each run of rows would pay for
  // every run.
  index_.Reserve(index_.DistinctCount() + k);
  rows_.reserve(n);
  Notify([&](LinkListListener& l) { l.rowsAboutToBeInserted(m, k); });
  for (LinkRecord::Owner& row : kept.rows) {
    index_.Insert(row.get());
    rowBytes_ += row->Bytes() + sizeof(LinkRecord::Owner);
    back.push_back(row.get());
    rows_.push_back(std::move(row));
  }
  positionsValid_ = false;
  // The batch's end sorts again only when the order changed meanwhile (a
  // click on another column).
  sorted_ = false;
  Notify([&](LinkListListener& l) { l.rowsInserted(m, k); });

  // The places they had. A place past the rows there are now (the list
  // changed meanwhile in a way no step recorded) moves towards the end;
  // places never go back.
  std::vector<std::size_t> place(k);
  std::size_t next = 0;
  for (std::size_t i = 0; i < k; ++i) {
    place[i] = std::min(std::max(kept.PositionOf(i), next), n - (k - i));
    next = place[i] + 1;
  }
  if (place.front() == m) return back;  // at the end already
  Notify([](LinkListListener& l) { l.rowsAboutToBeReordered(); });
  std::vector<LinkRecord::Owner> placed(n);
  std::vector<std::size_t> oldToNew(listeners_.empty() ? 0 : n);
  std::size_t old = 0, i = 0;
  for (std::size_t p = 0; p < n; ++p) {
    const std::size_t from = i < k && place[i] == p ? m + i++ : old++;
    placed[p] = std::move(rows_[from]);
    if (!oldToNew.empty()) oldToNew[from] = p;
  }
  rows_ = std::move(placed);
  positionsValid_ = false;
  Notify([&](LinkListListener& l) { l.rowsReordered(oldToNew); });
  return back;
}

}  // namespace sifterly
