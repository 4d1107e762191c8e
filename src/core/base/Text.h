#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// Byte-string helpers. Letter case is folded for the ASCII letters only; every
// other byte compares as itself.
char lowerAscii(char c);
char upperAscii(char c);
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// True when needle occurs in s, ASCII letter case ignored.
bool containsIgnoreCase(std::string_view s, std::string_view needle);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
// Removes bytes 0x00 to 0x20 from both ends.
std::string trimBlanks(std::string_view s);
// Decimal text of a signed number.
std::string toDecimal(long long n);

}  // namespace sifterly
