#include "core/extract/ReferenceScan.h"

#include <string>
#include <vector>

#include "core/base/Text.h"
#include "core/extract/AttributeValue.h"
#include "core/extract/MetaContent.h"
#include "core/extract/StyleElement.h"
#include "core/extract/TagEntry.h"
#include "core/extract/ValueKind.h"

namespace sifterly {

namespace {

constexpr unsigned char kEnd = THTMLParser::tokEnd;

// An unquoted value runs up to a blank or one of these.
const ByteSet kUnquotedStops = ByteSet("\">'<`").addRange(1, 32);

struct Value {
  std::string raw;
  bool endsTag = false;  // the value ended at the ">" that closes its tag
};

// Reads the value after "=". A quoted value (double or single quotes) runs
// to its closing quote or to ">"; an unquoted one to a blank or to one of
// > " ' < and backquote. A ">" that ends a value ends the tag as well.
Value readValue(THTMLParser& t) {
  Value v;
  const unsigned char k = t.Advance();
  if (k == kEnd) return v;
  if (k == '>') {
    v.endsTag = true;
    return v;
  }
  if (k == '"' || k == '\'') {
    const unsigned char first = t.Advance();  // skips leading blanks
    if (first == k || first == kEnd) return v;
    if (first == '>') {
      v.endsTag = true;
      return v;
    }
    v.raw = t.ScanTo(ByteSet().add(k).add('>'));
    v.endsTag = t.Advance() == '>';
    return v;
  }
  if (k == '<' || k == '`') return v;
  v.raw = t.ScanTo(kUnquotedStops);
  return v;
}

class Scan {
 public:
  Scan(THTMLParser& t, const TagEntry& entry, ReportSink& sink)
      : t_(t), entry_(entry), words_(entry.words), labels_(entry.labels), sink_(sink) {
    for (const auto& w : words_)
      upper_.push_back(upperAscii(w));
    // A META entry that reads CONTENT also reads the attributes that say
    // what the content is, after its own words.
    if (entry_.metaContent)
      for (const char* role : {"HTTP-EQUIV", "NAME", "PROPERTY"})
        upper_.push_back(role);
  }

  std::int64_t run() {
    for (;;) {
      while (t_.Token() != '<' && t_.Token() != kEnd)
        t_.Advance();
      if (t_.Token() == kEnd) return count_;
      scanTag();
    }
  }

 private:
  // From the "<" of a tag up to the token after the tag's end (for a style
  // element, after its text: the "<" of its end tag).
  void scanTag() {
    bool styleTag = false;
    for (bool first = true;; first = false) {
      const unsigned char k = t_.Advance();
      if (first) styleTag = entry_.styleElement && k == THTMLParser::tokWord && t_.TokenIs("STYLE");
      if (k == '>' || k == kEnd) return endTag(styleTag);
      if (t_.TokenIs("BASE") && t_.AdvanceIs("HREF") && t_.AdvanceIs("=")) {
        Value v = readValue(t_);
        docBase_ = AttributeValue(v.raw);
        if (v.endsTag) return endTag(styleTag);
      }
      if (words_.empty()) throwNoTagName();
      if (entry_.styleElement) continue;  // it has no tag test
      if (!t_.TokenIs(words_[0])) continue;
      if (words_.size() == 1) {
        if (t_.Advance() == '=') {
          Value v = readValue(t_);
          report(v.raw, 0, entry_.kinds[0]);
          if (v.endsTag) {
            t_.Advance();
            return;
          }
        }
        continue;
      }
      attributeRun();
      return;
    }
  }

  // The current token ends a tag: moves past it.
  void endTag(bool styleTag) {
    if (styleTag && t_.Token() == '>')
      styleText();
    else
      t_.Advance();
  }

  // From the ">" of a style element's start tag: its text, byte for byte
  // across chunks, up to the "<" of its end tag (then the current token) or
  // the end of the document.
  void styleText() {
    const ByteSet lt = ByteSet().add('<');
    std::string text(t_.ScanTextTo(lt).substr(1));  // the stretch after ">"
    for (;;) {
      const std::string_view ahead = t_.Ahead();
      if (ahead.empty() || ahead[0] == 0) {
        if (!t_.NextChunk()) break;
      } else if (EndsStyleElement(ahead)) {
        break;
      } else {
        t_.Advance();  // the "<", which the text keeps
      }
      text += t_.ScanTextTo(lt);
    }
    report(text, 0, ValueKind::StyleText);
    t_.Advance();
  }

  // The rest of a tag whose name matched: every listed attribute followed by
  // "=" gives a value. Ends the tag.
  void attributeRun() {
    meta_ = MetaContent();
    for (;;) {
      const unsigned char k = t_.Advance();
      if (k == '>' || k == kEnd) return endRun();
      for (std::size_t i = 1; i < upper_.size(); ++i) {
        if (!t_.TokenIs(upper_[i])) continue;
        if (t_.Advance() != '=') continue;  // try the later words on this token
        Value v = readValue(t_);
        take(v.raw, i);
        if (v.endsTag) return endRun();
        break;
      }
    }
  }
  void endRun() {
    flushMeta();
    t_.Advance();
  }

  // A value of word i of the run.
  void take(const std::string& raw, std::size_t i) {
    if (!entry_.metaContent) return report(raw, i, entry_.kinds[i]);
    // What a META tag's content holds is known only at the tag's end: its
    // values wait there, in order.
    if (MetaContent::isRoleAttribute(upper_[i])) meta_.note(upper_[i], AttributeValue(raw));
    if (i < words_.size()) pending_.push_back({raw, i});
  }
  void flushMeta() {
    if (!entry_.metaContent) return;
    const ValueKind contentKind = meta_.contentKind();
    for (const auto& [raw, i] : pending_) {
      const ValueKind kind = entry_.kinds[i];
      report(raw, i, kind == ValueKind::MetaContent ? contentKind : kind);
    }
    pending_.clear();
  }

  void report(const std::string& raw, std::size_t word, ValueKind kind) {
    urls_.clear();
    ValueURLs(kind, raw, urls_);
    for (const auto& url : urls_) {
      sink_.report(docBase_, labels_[word], url);
      ++count_;
    }
  }

  THTMLParser& t_;
  const TagEntry& entry_;
  const std::vector<std::string>& words_;
  const std::vector<std::string>& labels_;
  std::vector<std::string> upper_;  // the words, then the implicit ones
  ReportSink& sink_;
  std::string docBase_;
  MetaContent meta_;
  std::vector<std::pair<std::string, std::size_t>> pending_;
  std::vector<std::string> urls_;
  std::int64_t count_ = 0;
};

}  // namespace

std::int64_t ReferenceScanLabel(ByteSource& document, std::string_view entry, ReportSink& sink,
                                std::size_t bufferSize) {
  const TagEntry words = TagEntry::parse(entry);
  THTMLParser t(document, bufferSize);
  return Scan(t, words, sink).run();
}

}  // namespace sifterly
