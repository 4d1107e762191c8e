#include "app/LinkList.h"

#include <algorithm>
#include <numeric>

#include "common/Global.h"
#include "common/Text.h"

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
  return i < Count() ? at(i)->url_ : std::string();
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
  std::string decoded;
  std::string_view url = URL;
  if (url.find('%') != std::string_view::npos) {
    decoded = DecodePercent(url);
    url = decoded;
  }
  const std::size_t hash = LinkIndex::HashURL(url);
  // The duplicate check compares the text as it came with the rebuilt URLs.
  if (const LinkRecord* existing = FindFirst(url, hash)) return existing;
  if (containsIgnoreCase(url, "mailto:") || containsIgnoreCase(url, "news:")) return nullptr;
  std::unique_ptr<LinkRecord> row = MakeRow(url, Tag);
  row->hash_ = row->url_ == url ? hash : LinkIndex::HashURL(row->url_);
  LinkRecord* added = row.get();
  index_.Insert(added);
  Place(std::move(row));
  return added;
}

std::unique_ptr<LinkRecord> LinkList::MakeRow(std::string_view url, std::string_view tag) {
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
  URLParts parts = SplitURL(url);
  // CollapseDots never gives an empty text: an empty directory becomes "/".
  // ".." means a step climbs above the root: the directory stays as written
  // and the row is marked broken.
  std::string collapsed = CollapseDots(parts.Dir);
  const bool climbs = collapsed == "..";
  std::string_view dir = climbs ? std::string_view(parts.Dir) : std::string_view(collapsed);
  // With nothing between the host and "/?", that "/" is the directory itself:
  // moving it into the query as well would double it ("h//?a").
  if (slashMoved && parts.Dir.empty() && parts.FileName.empty()) query.remove_prefix(1);

  auto row = std::make_unique<LinkRecord>();
  row->url_.reserve(parts.Host.size() + dir.size() + parts.FileName.size() + query.size());
  row->url_.append(parts.Host).append(dir).append(parts.FileName).append(query);
  row->hostLen_ = static_cast<std::uint32_t>(parts.Host.size());
  row->dirLen_ = static_cast<std::uint32_t>(dir.size());
  row->ext_ = extensionOf(parts.FileName);
  row->tag_ = tag;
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

const LinkRecord* LinkList::FindURL(std::string_view URL) const {
  return FindFirst(URL, LinkIndex::HashURL(URL));
}

void LinkList::Place(std::unique_ptr<LinkRecord> row) {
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
  auto pos = std::upper_bound(
      rows_.begin(), rows_.end(), row,
      [this](const std::unique_ptr<LinkRecord>& a, const std::unique_ptr<LinkRecord>& b) {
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
      rows_[k].reset();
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
  rows_.clear();
  index_.Clear();
  unannounced_ = 0;
  focused_ = nullptr;
  positionsValid_ = true;
  sorted_ = true;
  if (announced) Notify([&](LinkListListener& l) { l.rowsRemoved(0, announced); });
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
    if (at(i)->selected_) urls.push_back(at(i)->url_);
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

void LinkList::SortRows() {
  AnnouncePending();
  const std::size_t n = Count();
  if (n < 2) {
    sorted_ = true;
    return;
  }
  std::vector<std::size_t> order(n);
  if (!FOnCompareStr) {
    // Sort the cells themselves with their positions: every comparison reads
    // the two texts directly instead of going through the rows.
    struct Key {
      std::string_view cell;
      std::size_t pos;
    };
    std::vector<Key> keys(n);
    for (std::size_t i = 0; i < n; ++i)
      keys[i] = {rows_[i]->Cell(FSortColumn), i};
    auto up = [](const Key& a, const Key& b) { return a.cell < b.cell; };
    auto down = [](const Key& a, const Key& b) { return b.cell < a.cell; };
    if (FAscending ? std::is_sorted(keys.begin(), keys.end(), up)
                   : std::is_sorted(keys.begin(), keys.end(), down)) {
      sorted_ = true;
      return;
    }
    if (FAscending)
      std::stable_sort(keys.begin(), keys.end(), up);
    else
      std::stable_sort(keys.begin(), keys.end(), down);
    for (std::size_t i = 0; i < n; ++i)
      order[i] = keys[i].pos;
  } else {
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
      return CompareItems(*rows_[a], *rows_[b]) < 0;
    });
  }
  sorted_ = true;
  bool moved = false;
  for (std::size_t i = 0; i < n && !moved; ++i)
    moved = order[i] != i;
  if (!moved) return;

  Notify([](LinkListListener& l) { l.rowsAboutToBeReordered(); });
  std::vector<std::unique_ptr<LinkRecord>> sortedRows(n);
  std::vector<std::size_t> oldToNew(listeners_.empty() ? 0 : n);
  for (std::size_t i = 0; i < n; ++i) {
    sortedRows[i] = std::move(rows_[order[i]]);
    sortedRows[i]->index_ = i;
    if (!oldToNew.empty()) oldToNew[order[i]] = i;
  }
  rows_ = std::move(sortedRows);
  positionsValid_ = true;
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
}

void LinkList::AddListener(LinkListListener* l) {
  if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
    listeners_.push_back(l);
}

void LinkList::RemoveListener(LinkListListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

}  // namespace sifterly
