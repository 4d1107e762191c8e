#pragma once

#include <functional>
#include <optional>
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

// The text joinLines(splitLines(text)) gives, built in one buffer without a
// string per line: every line break becomes CR LF, a last line without a break
// gets one, and everything from the first zero byte on is dropped. Meant for
// documents of any size, where a string per line would cost more than the text.
std::string lineListText(std::string_view text);
// The same, in place: text is rewritten into its line list text form.
void makeLineListText(std::string& text);
// Reads a file straight into its line list text form. The file is read twice
// in small blocks (once to measure, once to fill), so memory holds the result
// and one block, never the raw bytes beside it. nullopt when it cannot be read.
// zeroAt, when given, gets the offset in the file of the zero byte that ended
// the text, or std::string::npos when none did.
std::optional<std::string> readLineListFile(const std::string& path, std::size_t* zeroAt = nullptr);
// The offset of the first zero byte of text, which ends it as a line list;
// std::string::npos when there is none.
std::size_t zeroByteOffset(std::string_view text);

}  // namespace sifterly
