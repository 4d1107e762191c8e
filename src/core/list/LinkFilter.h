#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/list/LinkType.h"

namespace re2 {
class RE2;
}

namespace sifterly {

class LinkRecord;

// Which rows of the link list a user wants to see, from the text typed in the
// filter field and the pressed type buttons.
//
// The text is a list of terms separated by blanks, all of which must hold:
// a word must occur in the URL (ASCII letter case ignored), a word starting
// with "-" must not; "/expression/" is a regular expression that must match
// somewhere in the URL ("-/expression/": must not). An expression may hold
// blanks; it ends at the first unescaped "/" followed by a blank or the end
// of the text, and a "/" without such an end starts a plain word. Bytes are
// bytes: an expression sees each byte as one character (Latin-1), so a URL
// that is not valid UTF-8 matches like any other, and its matching takes
// linear time whatever the pattern.
//
// A faulty expression makes the whole text hide nothing: Error() says why.
// The types, when any are chosen, keep the rows whose Ext is of one of them.
class LinkFilter {
 public:
  LinkFilter();
  ~LinkFilter();
  LinkFilter(LinkFilter&&) noexcept;
  LinkFilter& operator=(LinkFilter&&) noexcept;

  // Takes a new text; false when an expression in it is faulty.
  bool SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  // The first faulty expression's error ("missing ): (a"), or empty.
  const std::string& Error() const { return error_; }

  // A mask of LinkType bits; 0 (or every type) keeps all types.
  void SetTypes(unsigned mask) { types_ = mask & kAllLinkTypes; }
  unsigned Types() const { return types_; }

  // Whether the filter can hide a row at all.
  bool Active() const;

  // Whether every row this filter lets through, earlier lets through too, so
  // that only earlier's rows need matching (the user typed on).
  bool Narrows(const LinkFilter& earlier) const;

  bool Matches(const LinkRecord& row) const;
  bool Matches(std::string_view url, std::string_view ext) const;

 private:
  struct Word {
    std::string folded;  // lower-case ASCII
    bool exclude = false;
    unsigned char skip[256];  // the search's shift table
  };
  struct Expression {
    std::unique_ptr<re2::RE2> re;
    std::string pattern;
    bool exclude = false;
  };
  bool TextMatches(std::string_view url) const;
  static bool Contains(std::string_view haystack, const Word& word);

  std::string text_;
  std::string error_;
  std::vector<Word> words_;
  std::vector<Expression> expressions_;
  unsigned types_ = 0;
};

}  // namespace sifterly
