#include "core/extract/ReferenceScan.h"

#include <string>

#include "core/extract/AttributeValue.h"
#include "core/extract/TagEntry.h"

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
      : t_(t), words_(entry.words), labels_(entry.labels), sink_(sink) {}

  std::int64_t run() {
    for (;;) {
      while (t_.Token() != '<' && t_.Token() != kEnd)
        t_.Advance();
      if (t_.Token() == kEnd) return count_;
      scanTag();
    }
  }

 private:
  // From the "<" of a tag up to the token after the tag's end.
  void scanTag() {
    for (;;) {
      const unsigned char k = t_.Advance();
      if (k == '>' || k == kEnd) {
        t_.Advance();
        return;
      }
      if (t_.TokenIs("BASE") && t_.AdvanceIs("HREF") && t_.AdvanceIs("=")) {
        Value v = readValue(t_);
        docBase_ = AttributeValue(v.raw);
        if (v.endsTag) {
          t_.Advance();
          return;
        }
      }
      if (words_.empty()) throwNoTagName();
      if (!t_.TokenIs(words_[0])) continue;
      if (words_.size() == 1) {
        if (t_.Advance() == '=') {
          Value v = readValue(t_);
          report(v, 0);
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

  // The rest of a tag whose name matched: every listed attribute followed by
  // "=" gives a value. Ends the tag.
  void attributeRun() {
    for (;;) {
      const unsigned char k = t_.Advance();
      if (k == '>' || k == kEnd) {
        t_.Advance();
        return;
      }
      for (std::size_t i = 1; i < words_.size(); ++i) {
        if (!t_.TokenIs(words_[i])) continue;
        if (t_.Advance() != '=') continue;  // try the later words on this token
        Value v = readValue(t_);
        report(v, i);
        if (v.endsTag) {
          t_.Advance();
          return;
        }
        break;
      }
    }
  }

  void report(const Value& v, std::size_t word) {
    std::string value = AttributeValue(v.raw);
    if (value.empty()) return;
    sink_.report(docBase_, labels_[word], value);
    ++count_;
  }

  THTMLParser& t_;
  const std::vector<std::string>& words_;
  const std::vector<std::string>& labels_;
  ReportSink& sink_;
  std::string docBase_;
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
