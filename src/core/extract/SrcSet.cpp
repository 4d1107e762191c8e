/*
 * Splits a srcset value into candidate URLs. SrcSetURLs skips commas and blanks, takes a URL up to
 * the next blank and, unless the URL itself ended in commas, collects descriptors with a
 * three-state tokenizer until a comma outside parentheses. descriptorsValid then checks each
 * descriptor's form through isInteger, isFloat and isZero. Only candidates with a non-empty URL
 * and valid descriptors are kept, as views into the input.
 */
#include "core/extract/SrcSet.h"

namespace sifterly {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A run of one or more digits.
bool isInteger(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}
// Zero means only '0' bytes, so "000" is zero; bodies are checked by isInteger first, so the empty
// case does not arise here.
bool isZero(std::string_view digits) {
  return digits.find_first_not_of('0') == std::string_view::npos;
}

// A valid floating-point number: an optional "-", digits and/or "."
// followed by digits, and an optional exponent. negative: it is below zero.
bool isFloat(std::string_view s, bool& negative) {
  std::size_t i = 0;
  const bool minus = !s.empty() && s[0] == '-';
  if (minus) ++i;
  bool nonZero = false, digits = false;
  auto run = [&] {
    const std::size_t from = i;
    for (; i < s.size() && isDigit(s[i]); ++i)
      nonZero = nonZero || s[i] != '0';
    return i > from;
  };
  digits = run();
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!run()) return false;
    digits = true;
  }
  // "1", "1.5" and ".5" get here; "1." failed at the second run and "-" alone has no digits.
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const bool nz = nonZero;
    if (!run()) return false;
    nonZero = nz;  // the exponent's digits do not make the number non-zero
  }
  // A minus on an all-zero number such as "-0.0" is not negative, so "-0.0x" passes the density
  // check.
  negative = minus && nonZero;
  // Leftover bytes reject the whole text: "1.5q" stops at 'q' and fails here.
  return i == s.size();
}

// The descriptor parser's verdict on one candidate's descriptors.
bool descriptorsValid(const std::vector<std::string_view>& descriptors) {
  bool width = false, density = false, height = false;
  for (std::string_view d : descriptors) {
    // d is never empty: the tokenizer pushes only when p > from, and an unclosed parenthesis
    // always includes its '('.
    const char last = d.back();
    const std::string_view body = d.substr(0, d.size() - 1);
    bool negative = false;
    if (last == 'w' && isInteger(body)) {
      // A width rules out a second width and any density, and must be nonzero; in "2x 480w" the w
      // fails because density is already set.
      if (width || density || isZero(body)) return false;
      width = true;
    } else if (last == 'x' && isFloat(body, negative)) {
      if (width || density || height || negative) return false;
      density = true;
    } else if (last == 'h' && isInteger(body)) {
      if (height || density || isZero(body)) return false;
      height = true;
    } else {
      return false;
    }
  }
  // A height needs a width: "100h" alone is dropped, "480w 100h" is kept, and no descriptors at
  // all is valid.
  return !height || width;
}

}  // namespace

std::vector<std::string_view> SrcSetURLs(std::string_view in) {
  std::vector<std::string_view> urls;
  std::vector<std::string_view> descriptors;
  const std::size_t n = in.size();
  std::size_t p = 0;
  for (;;) {
    // Splitting loop: blanks and commas between candidates.
    while (p < n && (isSpace(in[p]) || in[p] == ','))
      ++p;
    // The only exit: the input ran out between candidates.
    if (p >= n) return urls;
    const std::size_t start = p;
    while (p < n && !isSpace(in[p]))
      ++p;
    std::string_view url = in.substr(start, p - start);
    descriptors.clear();
    // url is non-empty because the splitting loop stopped on a byte that is neither blank nor
    // comma. Trailing commas end the candidate with no descriptors, so "a.png," gives "a.png".
    if (url.back() == ',') {
      while (!url.empty() && url.back() == ',')
        url.remove_suffix(1);
    } else {
      // Descriptor tokenizer: descriptors up to the next comma outside
      // parentheses, or the end.
      while (p < n && isSpace(in[p]))
        ++p;
      enum { InDescriptor, InParens, AfterDescriptor } state = InDescriptor;
      std::size_t from = p;  // the current descriptor is in[from, p)
      for (bool done = false; !done;) {
        const bool end = p >= n;
        const char c = end ? 0 : in[p];
        switch (state) {
          case InDescriptor:
            if (end) {
              if (p > from) descriptors.push_back(in.substr(from, p - from));
              done = true;
            } else if (isSpace(c)) {
              if (p > from) descriptors.push_back(in.substr(from, p - from));
              state = AfterDescriptor;
            } else if (c == ',') {
              if (p > from) descriptors.push_back(in.substr(from, p - from));
              // The comma is consumed here and continue skips the ++p at the bottom, so the next
              // candidate starts after it.
              ++p;
              done = true;
              continue;
            } else if (c == '(') {
              // Until the matching ')', blanks and commas do not end the descriptor.
              state = InParens;
            }
            break;
          case InParens:
            if (end) {
              descriptors.push_back(in.substr(from, p - from));
              done = true;
            } else if (c == ')') {
              state = InDescriptor;
            }
            break;
          case AfterDescriptor:
            if (end) {
              done = true;
            } else if (!isSpace(c)) {
              state = InDescriptor;
              from = p;
              continue;  // the same character again, inside a descriptor
            }
            break;
        }
        if (!done) ++p;
      }
    }
    // A URL of only commas is empty by now and dropped; in "a.png 2x, b.png 100vw" only a.png
    // survives, since "100vw" fits no descriptor form.
    if (!url.empty() && descriptorsValid(descriptors)) urls.push_back(url);
  }
}

}  // namespace sifterly
