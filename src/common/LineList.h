#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

// The text form shared by every list of lines the program reads or writes:
// writing ends each line with CR LF, the last one included; reading ends a
// line at CR, LF or CR LF, stops at the first zero byte, and counts a last
// line that has no break.
using LineList = std::vector<std::string>;

LineList splitLines(std::string_view text);
std::string joinLines(const LineList& lines);
// Appends the lines of text to lines; cheaper than splitLines for big inputs.
void appendLines(std::string_view text, LineList& lines);
// Calls f with each line of text in order, by the same rules, without copying.
void forEachLine(std::string_view text, const std::function<void(std::string_view)>& f);

}  // namespace sifterly
