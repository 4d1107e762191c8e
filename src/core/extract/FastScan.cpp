#include "core/extract/FastScan.h"

#include <exception>
#include <memory>
#include <vector>

#include "core/base/Text.h"
#include "core/extract/AttributeValue.h"
#include "core/extract/ChunkMap.h"
#include "core/extract/MetaContent.h"
#include "core/extract/ScanCursor.h"
#include "core/extract/TagEntry.h"
#include "core/extract/ValueKind.h"

// How the scans for all entries share one walk over the document.
//
// A scan for an entry walks the same token stream as the scan for any other
// entry until a token inside a tag equals the entry's tag name; from there it
// follows the tag's attributes and reads values with ScanTo, skipping tokens
// the others see one by one. When its tag has ended and the next "<" it finds
// is the "<" the others find, everything after is the same again. So one walk
// (the group) stands for every scan that is not inside a tag of its own; at a
// token that names an entry's tag, that entry's scan is forked off on its own
// cursor, runs to the end of its tag and waits there; at the next tag start of
// the group it rejoins, or, when its "<" lies before the group's (the group
// passed over it inside a tag or a value), it scans that tag alone first.
//
// Most often one entry names a tag and nothing in the tag concerns the group:
// then the group does not read the tag at all but takes the position where
// the entry's scan ended it (SharedWalk::scanNamedTag).
//
// Values found by the first entry go to the sink at once: its reports come
// first. Those of the other entries are recorded as positions in the document
// and handed over afterwards, entry by entry.

namespace sifterly {

void ScanCursor::fail() const {
  const int line = map_->lineAtFailure(std::string_view(text_, map_->end), lineFeedsScanned_);
  throw EParserError("Line too long on line " + std::to_string(line));
}

namespace {

constexpr std::size_t npos = ChunkMap::npos;

// The entries whose tag name may be a token: candidates by first letter and
// length, to be confirmed by comparing.
class NameIndex {
 public:
  void add(const std::string& upperName, std::size_t entry) {
    buckets_[key(upperName)].push_back(entry);
  }
  const std::vector<std::size_t>& candidates(std::string_view token) const {
    return buckets_[key(token)];
  }

 private:
  static std::size_t key(std::string_view s) {
    auto first = static_cast<unsigned char>(s[0]);
    if (first >= 'a' && first <= 'z') first -= 'a' - 'A';
    return first * 32 + (s.size() < 31 ? s.size() : 31);
  }
  std::vector<std::vector<std::size_t>> buckets_ = std::vector<std::vector<std::size_t>>(256 * 32);
};

// The tokens inside a tag the group walk acts on: BASE and the tag names
// of the entries.
class GroupTokens {
 public:
  GroupTokens() { filter_.add("BASE"); }
  void add(const std::string& upperName, std::size_t entry) {
    if (names_.size() <= entry) names_.resize(entry + 1);
    names_[entry] = upperName;
    index_.add(upperName, entry);
    filter_.add(upperName);
  }
  const TokenFilter& filter() const { return filter_; }
  const std::vector<std::size_t>& candidates(std::string_view token) const {
    return index_.candidates(token);
  }

  // The cursor's current token is one of them.
  bool isOne(const ScanCursor& c) const {
    const unsigned char k = c.kind();
    if (k == 0 || k == '>') return false;
    const std::string_view t = c.tokenText();
    if (k == 1 ? !filter_.wantsWord(t[0], t.size()) : !filter_.wantsSingle(t[0])) return false;
    if (c.tokenIs("BASE")) return true;
    for (std::size_t i : index_.candidates(c.tokenText()))
      if (c.tokenIs(names_[i])) return true;
    return false;
  }
  // The bytes from to to, a stretch that a ScanTo passed over, hold one of
  // them as the group reads them (token by token, from a token boundary).
  bool inStretch(const ScanCursor& c, std::size_t from, std::size_t to) const {
    if (from >= to) return false;
    ScanCursor probe = c.at(from);
    for (;;) {
      probe.advanceTo(filter_);
      if (probe.tokenStart() >= to || probe.kind() == 0) return false;
      if (isOne(probe)) return true;
    }
  }

 private:
  std::vector<std::string> names_;  // by entry
  NameIndex index_;
  TokenFilter filter_;
};

// Notes whether a forked scan meets a token the group would act on.
struct GroupWatch {
  const GroupTokens& tokens;
  bool seen = false;
  void check(const ScanCursor& c) {
    if (!seen && tokens.isOne(c)) seen = true;
  }
  void checkStretch(const ScanCursor& c, std::size_t from, std::size_t to) {
    if (!seen && tokens.inStretch(c, from, to)) seen = true;
  }
};

struct Span {
  std::size_t start = 0;
  std::size_t len = 0;
  bool endsTag = false;  // the value ended at the ">" that closes its tag
};

// The value after "=": see readValue in ReferenceScan.cpp, which reads the
// same bytes token by token.
Span readValue(ScanCursor& c, GroupWatch* watch = nullptr) {
  auto check = [&] {
    if (watch) watch->check(c);
  };
  Span v;
  const unsigned char k = c.advance();
  check();
  if (k == 0) return v;
  if (k == '>') {
    v.endsTag = true;
    return v;
  }
  if (k == '"' || k == '\'') {
    const unsigned char first = c.advance();
    check();
    if (first == k || first == 0) return v;
    if (first == '>') {
      v.endsTag = true;
      return v;
    }
    const std::size_t stretch = c.pos();
    c.scanToQuote(static_cast<char>(k));
    if (watch) watch->checkStretch(c, stretch, c.pos());
    v.start = c.tokenStart();
    v.len = c.pos() - v.start;
    v.endsTag = c.advance() == '>';
    check();
    return v;
  }
  if (k == '<' || k == '`') return v;
  const std::size_t stretch = c.pos();
  c.scanToValueEnd();
  if (watch) watch->checkStretch(c, stretch, c.pos());
  v.start = c.tokenStart();
  v.len = c.pos() - v.start;
  return v;
}

// Where an entry's scan puts the document bases and values it reads.
class EntryOutput {
 public:
  virtual ~EntryOutput() = default;
  virtual void setBase(std::string_view raw, std::size_t start) = 0;
  // raw stands for the URLs ValueURLs(kind, raw) gives.
  virtual void report(std::string_view raw, std::size_t start, std::size_t word,
                      ValueKind kind) = 0;
};

// Hands every value to the sink at once.
class LiveOutput : public EntryOutput {
 public:
  LiveOutput(const TagEntry& entry, ReportSink& sink) : entry_(entry), sink_(sink) {}
  void setBase(std::string_view raw, std::size_t) override { AttributeValueTo(raw, docBase_); }
  void report(std::string_view raw, std::size_t, std::size_t word, ValueKind kind) override {
    if (kind == ValueKind::Url) {
      AttributeValueTo(raw, value_);
      sink_.report(docBase_, entry_.labels[word], value_);
      ++count_;
      return;
    }
    urls_.clear();
    ValueURLs(kind, raw, urls_);
    for (const auto& url : urls_) {
      sink_.report(docBase_, entry_.labels[word], url);
      ++count_;
    }
  }
  std::int64_t count() const { return count_; }

 private:
  const TagEntry& entry_;
  ReportSink& sink_;
  std::string docBase_;
  std::string value_;  // one buffer for every value
  std::vector<std::string> urls_;
  std::int64_t count_ = 0;
};

// Keeps the values as positions in the document, a few bytes each, and
// hands them to the sink later in the order they were found.
class RecordedOutput : public EntryOutput {
 public:
  void setBase(std::string_view raw, std::size_t start) override { put(0, start, raw.size()); }
  void report(std::string_view raw, std::size_t start, std::size_t word, ValueKind kind) override {
    put((word + 1) << kKindBits | static_cast<std::size_t>(kind), start, raw.size());
  }

  std::int64_t replay(std::string_view document, const TagEntry& entry, ReportSink& sink) const {
    std::string docBase, value;
    std::vector<std::string> urls;
    std::int64_t count = 0;
    std::size_t last = 0;
    for (std::size_t p = 0; p < bytes_.size();) {
      const std::uint64_t code = get(p);
      const std::uint64_t delta = get(p);
      const std::size_t start = last + static_cast<std::size_t>((delta >> 1) ^ -(delta & 1));
      const std::size_t len = static_cast<std::size_t>(get(p));
      last = start + len;
      const std::string_view raw = document.substr(start, len);
      if (code == 0) {
        AttributeValueTo(raw, docBase);
        continue;
      }
      const std::string& lab = entry.labels[(code >> kKindBits) - 1];
      const auto kind = static_cast<ValueKind>(code & ((1u << kKindBits) - 1));
      if (kind == ValueKind::Url) {
        AttributeValueTo(raw, value);
        sink.report(docBase, lab, value);
        ++count;
        continue;
      }
      urls.clear();
      ValueURLs(kind, raw, urls);
      for (const auto& url : urls) {
        sink.report(docBase, lab, url);
        ++count;
      }
    }
    return count;
  }

 private:
  // A value's code: its word + 1 above the bits of its kind; 0 for a base.
  static constexpr unsigned kKindBits = 3;
  static_assert(static_cast<unsigned>(ValueKind::StyleText) < (1u << kKindBits));

  void put(std::size_t code, std::size_t start, std::size_t len) {
    putNumber(code);
    const auto delta = static_cast<std::int64_t>(start - last_);
    putNumber((static_cast<std::uint64_t>(delta) << 1) ^ static_cast<std::uint64_t>(delta >> 63));
    putNumber(len);
    last_ = start + len;
  }
  void putNumber(std::uint64_t n) {
    while (n >= 0x80) {
      bytes_ += static_cast<char>(n | 0x80);
      n >>= 7;
    }
    bytes_ += static_cast<char>(n);
  }
  std::uint64_t get(std::size_t& p) const {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
      const auto b = static_cast<unsigned char>(bytes_[p++]);
      n |= std::uint64_t{b & 0x7Fu} << shift;
      if (b < 0x80) return n;
    }
  }

  std::string bytes_;
  std::size_t last_ = 0;
};

// The scan for one entry, on whichever cursor it is given.
class EntryScan {
 public:
  EntryScan(const TagEntry& entry, EntryOutput& out) : entry_(entry), out_(out) {
    for (const auto& w : entry.words)
      upper_.push_back(upperAscii(w));
    // A META entry that reads CONTENT also reads the attributes that say
    // what the content is, after its own words.
    if (entry.metaContent)
      for (const char* role : {"HTTP-EQUIV", "NAME", "PROPERTY"})
        upper_.push_back(role);
    tagFilter_.add("BASE");
    if (upper_.empty()) tagFilter_.addAll();  // its first tag test fails
    if (entry.styleElement) return;           // no tag test, no attributes
    for (std::size_t i = 0; i < upper_.size(); ++i)
      (i == 0 ? tagFilter_ : runFilter_).add(upper_[i]);
  }

  // The entry reads the text of style elements, and nothing else.
  bool readsStyle() const { return entry_.styleElement; }

  // The tokens inside a tag that the scan acts on.
  const TokenFilter& tagFilter() const { return tagFilter_; }

  std::size_t wordCount() const { return entry_.words.size(); }
  const std::string& tagName() const { return upper_[0]; }
  bool namesTag(const ScanCursor& c) const { return c.tokenIs(upper_[0]); }

  void base(const Span& v, const ScanCursor& c) { out_.setBase(c.view(v.start, v.len), v.start); }

  // The test of a token inside a tag against the entry's tag name; true when
  // it ended the tag (the cursor is then on the token after it).
  bool tagTest(ScanCursor& c) {
    if (upper_.empty()) throwNoTagName();
    if (entry_.styleElement || !namesTag(c)) return false;
    if (upper_.size() == 1) {
      if (c.advance() == '=') {
        const Span v = readValue(c);
        report(v, c, 0, entry_.kinds[0]);
        if (v.endsTag) {
          c.advance();
          return true;
        }
      }
      return false;
    }
    return attributeRun(c, nullptr);
  }

  // Watching: the attribute run after the tag name, with watch noting every
  // token on the way that the group would act on; always ends the tag.
  // Meant for entries with attributes.
  void watchFor(const TokenFilter& group) {
    watchFilter_ = runFilter_;
    watchFilter_.merge(group);
  }
  bool attributeRun(ScanCursor& c, GroupWatch* watch) {
    const TokenFilter& filter = watch ? watchFilter_ : runFilter_;
    meta_ = MetaContent();
    for (;;) {
      const unsigned char k = c.advanceTo(filter);
      if (k == '>' || k == 0) return endTag(c);
      if (watch) watch->check(c);
      for (std::size_t i = 1; i < upper_.size(); ++i) {
        if (!c.tokenIs(upper_[i])) continue;
        c.advance();
        if (watch) watch->check(c);
        if (c.kind() != '=') continue;  // try the later words on this token
        const Span v = readValue(c, watch);
        take(v, c, i);
        if (v.endsTag) return endTag(c);
        break;
      }
    }
  }
  // Where the last tag this scan ended had its ">" (or the end).
  std::size_t tagEnd() const { return tagEnd_; }

  // From the ">" of a style element's start tag: reports the URLs of its
  // text and leaves the cursor on the "<" of its end tag (or the end).
  void styleText(ScanCursor& c) {
    const std::size_t start = c.pos();
    const std::string_view text = c.skipStyleText();
    out_.report(text, start, 0, ValueKind::StyleText);
  }

 private:
  // From the ">" (or the end) that ends a tag to the token after it.
  bool endTag(ScanCursor& c) {
    flushMeta(c);
    tagEnd_ = c.tokenStart();
    c.advance();
    return true;
  }
  // A value of word i of the run.
  void take(const Span& v, const ScanCursor& c, std::size_t i) {
    if (!entry_.metaContent) return report(v, c, i, entry_.kinds[i]);
    // What a META tag's content holds is known only at the tag's end: its
    // values wait there, in order.
    if (MetaContent::isRoleAttribute(upper_[i]))
      meta_.note(upper_[i], AttributeValue(c.view(v.start, v.len)));
    if (i < entry_.words.size()) pending_.push_back({v, i});
  }
  void flushMeta(const ScanCursor& c) {
    if (!entry_.metaContent) return;
    const ValueKind contentKind = meta_.contentKind();
    for (const auto& [v, i] : pending_) {
      const ValueKind kind = entry_.kinds[i];
      report(v, c, i, kind == ValueKind::MetaContent ? contentKind : kind);
    }
    pending_.clear();
  }
  void report(const Span& v, const ScanCursor& c, std::size_t word, ValueKind kind) {
    const std::string_view raw = c.view(v.start, v.len);
    if (kind == ValueKind::Url && AttributeValueIsEmpty(raw)) return;
    if (kind == ValueKind::MetaContent) return;  // content that is no URL
    out_.report(raw, v.start, word, kind);
  }

  const TagEntry& entry_;
  EntryOutput& out_;
  std::vector<std::string> upper_;
  TokenFilter tagFilter_;    // BASE and the tag name
  TokenFilter runFilter_;    // the attribute names
  TokenFilter watchFilter_;  // the attribute names and the group's tokens
  std::size_t tagEnd_ = 0;
  MetaContent meta_;                                   // of the META tag being read
  std::vector<std::pair<Span, std::size_t>> pending_;  // its values and their words
};

// From the "<" of a tag (or, with atTagTest, from a token inside it that is
// about to meet the tag test) to the token after the tag's end.
template <class Scanner>
void scanTag(ScanCursor& c, Scanner& s, bool atTagTest) {
  if (atTagTest && s.tagTest(c)) return;
  // A style element begins with a tag whose first token is STYLE.
  bool styleTag = false;
  if (!atTagTest && s.readsStyle()) {
    ScanCursor first = c;
    styleTag = first.advance() == 1 && first.tokenIs("STYLE");
  }
  // The current token ends the tag: on past it, or over the text of the
  // style element it starts.
  auto endTag = [&] {
    if (styleTag && c.kind() == '>')
      s.styleText(c);
    else
      c.advance();
  };
  for (;;) {
    const unsigned char k = c.advanceTo(s.tagFilter());
    if (k == '>' || k == 0) return endTag();
    if (c.tokenIs("BASE")) {
      c.advance();
      if (c.tokenIs("HREF") && c.advance() == '=') {
        const Span v = readValue(c);
        s.base(v, c);
        if (v.endsTag) return endTag();
      }
    }
    if (s.tagTest(c)) return;
  }
}

// True when the cursor stands on a "<" (skipping to it if need be); false at
// the end of the document.
bool toTagStart(ScanCursor& c) {
  if (c.kind() != '<' && c.kind() != 0) c.skipToTagStart();
  return c.kind() == '<';
}

std::int64_t scanOne(const std::string& document, const ChunkMap& map, const TagEntry& entry,
                     ReportSink& sink) {
  LiveOutput out(entry, sink);
  EntryScan scan(entry, out);
  ScanCursor c(document, map);
  while (toTagStart(c))
    scanTag(c, scan, false);
  return out.count();
}

// The group walk and the scans forked from it (see the top of this file).
class SharedWalk {
 public:
  // scans[k] is null for an entry that takes no part (no words, or failed).
  // firstHasNoWords: the first entry has no words, so its scan fails at the
  // first tag test.
  SharedWalk(const std::string& document, const ChunkMap& map,
             std::vector<std::unique_ptr<EntryScan>>& scans, bool firstHasNoWords)
      : group_(document, map),
        scans_(scans),
        member_(scans.size()),
        firstHasNoWords_(firstHasNoWords) {
    for (std::size_t k = 0; k < scans_.size(); ++k) {
      if (!scans_[k]) continue;
      member_[k] = true;
      if (scans_[k]->readsStyle())
        styleScans_.push_back(k);
      else
        tokens_.add(scans_[k]->tagName(), k);
    }
    for (auto& scan : scans_)
      if (scan && !scan->readsStyle() && scan->wordCount() >= 2) scan->watchFor(tokens_.filter());
    everyToken_.addAll();
  }

  void run() {
    for (;;) {
      const bool inTag = toTagStart(group_);
      const std::size_t at = inTag ? group_.tokenStart() : npos;
      settle(at);
      if (!inTag) return;
      forkStyleScans();
      scanTag(group_, *this, false);
    }
  }

  // Whether the walk ever came to a tag test: a scan for an entry without
  // words fails there.
  bool reachedTagTest() const { return reachedTagTest_; }

  // The group's part of scanTag; style elements are forked before it.
  bool readsStyle() const { return false; }
  void styleText(ScanCursor&) {}
  // Up to the first tag test every token counts: the scans for entries
  // without words fail there.
  const TokenFilter& tagFilter() const { return reachedTagTest_ ? tokens_.filter() : everyToken_; }
  void base(const Span& v, const ScanCursor& c) {
    for (std::size_t k = 0; k < scans_.size(); ++k)
      if (member_[k]) scans_[k]->base(v, c);
  }
  bool tagTest(ScanCursor& c) {
    if (!reachedTagTest_) {
      reachedTagTest_ = true;
      if (firstHasNoWords_) throwNoTagName();
    }
    const std::vector<std::size_t>& candidates = tokens_.candidates(c.tokenText());
    std::size_t named = npos, count = 0;
    for (std::size_t k : candidates)
      if (member_[k] && scans_[k]->namesTag(c)) {
        named = k;
        ++count;
      }
    if (count == 0) return false;
    if (count == 1 && scans_[named]->wordCount() >= 2) return scanNamedTag(c, named);
    for (std::size_t k : candidates) {
      if (!member_[k] || !scans_[k]->namesTag(c)) continue;
      member_[k] = false;
      Forked f{k, c};
      scanTag(f.cursor, *scans_[k], true);
      forked_.push_back(f);
    }
    return false;
  }

 private:
  // The common case: one entry, with attributes, names the tag at c. Its scan
  // runs to the end of the tag watching for tokens the group acts on. When it
  // meets none and ends at the tag's first ">", the group would have passed
  // over the same tokens without effect up to the same ">": the group takes
  // over the entry's position instead of reading the tag again, and the
  // entry stays in the group. Returns whether the group's tag has ended.
  bool scanNamedTag(ScanCursor& c, std::size_t entry) {
    member_[entry] = false;
    GroupWatch watch{tokens_};
    ScanCursor fork = c;
    scans_[entry]->attributeRun(fork, &watch);
    if (!watch.seen && firstTagEnd(c) == scans_[entry]->tagEnd()) {
      c = fork;
      member_[entry] = true;
      return true;
    }
    forked_.push_back({entry, fork});
    return false;
  }
  // Where the first ">" after the current token is (or the end).
  static std::size_t firstTagEnd(const ScanCursor& c) {
    const std::string_view rest = c.rest();
    const std::size_t gt = rest.find('>');
    return c.pos() + (gt == std::string_view::npos ? rest.size() : gt);
  }

  // At the "<" of a tag: the scans for style elements go their own way
  // through one, from its "<".
  void forkStyleScans() {
    if (styleScans_.empty() || !group_.nextWordIs("STYLE")) return;
    for (std::size_t k : styleScans_) {
      if (!member_[k]) continue;
      member_[k] = false;
      Forked f{k, group_};
      scanTag(f.cursor, *scans_[k], false);
      forked_.push_back(f);
    }
  }

  struct Forked {
    std::size_t entry;
    ScanCursor cursor;  // on the token after the end of the entry's last tag
  };

  // Brings every forked scan up to the group's next tag start at (npos: the
  // end of the document): it scans the tags it meets before it alone, and
  // rejoins the group when its next "<" is the group's.
  void settle(std::size_t at) {
    for (std::size_t i = 0; i < forked_.size();) {
      Forked& f = forked_[i];
      bool open = true;
      while ((open = toTagStart(f.cursor)) && f.cursor.tokenStart() < at)
        scanTag(f.cursor, *scans_[f.entry], false);
      if (open && f.cursor.tokenStart() == at) member_[f.entry] = true;
      if (!open || member_[f.entry]) {
        forked_[i] = forked_.back();
        forked_.pop_back();
      } else {
        ++i;
      }
    }
  }

  ScanCursor group_;
  std::vector<std::unique_ptr<EntryScan>>& scans_;
  std::vector<char> member_;
  GroupTokens tokens_;                   // BASE and every entry's tag name
  std::vector<std::size_t> styleScans_;  // the entries that read style elements
  TokenFilter everyToken_;
  std::vector<Forked> forked_;
  bool firstHasNoWords_;
  bool reachedTagTest_ = false;
};

}  // namespace

std::int64_t FastScanLabel(const std::string& document, std::string_view entry, ReportSink& sink,
                           std::size_t bufferSize) {
  const TagEntry words = TagEntry::parse(entry);
  const ChunkMap map = ChunkMap::analyse(document, bufferSize);
  return scanOne(document, map, words, sink);
}

std::int64_t FastScanLabels(const std::string& document, const LineList& entries, ReportSink& sink,
                            std::size_t bufferSize) {
  const std::size_t n = entries.size();
  if (n == 0) return 0;
  const ChunkMap map = ChunkMap::analyse(document, bufferSize);
  // Splitting an entry can fail (an entry longer than the tokenizer's
  // buffer); the failure belongs to that entry's turn.
  std::vector<TagEntry> parsed(n);
  std::vector<std::exception_ptr> parseError(n);
  parsed[0] = TagEntry::parse(entries[0]);
  for (std::size_t k = 1; k < n; ++k)
    try {
      parsed[k] = TagEntry::parse(entries[k]);
    } catch (const EParserError&) {
      parseError[k] = std::current_exception();
    }

  std::int64_t count = 0;
  if (map.failAt != npos || n == 1) {
    // With a failing refill, the first scan meets it or fails before it: the
    // run ends inside it, and one scan alone gives the same.
    count = scanOne(document, map, parsed[0], sink);
    for (std::size_t k = 1; k < n; ++k) {
      if (parseError[k]) std::rethrow_exception(parseError[k]);
      count += scanOne(document, map, parsed[k], sink);
    }
    return count;
  }

  LiveOutput first(parsed[0], sink);
  std::vector<std::unique_ptr<RecordedOutput>> recorded(n);
  std::vector<std::unique_ptr<EntryScan>> scans(n);
  if (!parsed[0].words.empty()) scans[0] = std::make_unique<EntryScan>(parsed[0], first);
  for (std::size_t k = 1; k < n; ++k) {
    if (parseError[k] || parsed[k].words.empty()) continue;
    recorded[k] = std::make_unique<RecordedOutput>();
    scans[k] = std::make_unique<EntryScan>(parsed[k], *recorded[k]);
  }
  SharedWalk walk(document, map, scans, parsed[0].words.empty());
  walk.run();
  count = first.count();
  for (std::size_t k = 1; k < n; ++k) {
    if (parseError[k]) std::rethrow_exception(parseError[k]);
    if (parsed[k].words.empty()) {
      if (walk.reachedTagTest()) throwNoTagName();
      continue;
    }
    count += recorded[k]->replay(std::string_view(document.data(), map.end), parsed[k], sink);
  }
  return count;
}

}  // namespace sifterly
