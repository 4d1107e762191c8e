#pragma once

#include <cstddef>
#include <string>

namespace sifterly::cli {

// Each sub-command takes the arguments after its name and returns the exit
// status: 0 success, 1 failure (reason on standard error), 2 bad usage.
using Command = int (*)(int argc, char** argv);

// sifterly-cli extract: the link importer over one document (ExtractCommand.cpp).
int extractCommand(int argc, char** argv);

// sifterly-cli get URL [--proxy HOST[:PORT]] [-o FILE]
int getCommand(int argc, char** argv);
// sifterly-cli seq PATTERN --from N --to M [--marker TEXT] [--zeros N] [--hex]
int seqCommand(int argc, char** argv);
// sifterly-cli page LIST.sfy OUT.htm
int pageCommand(int argc, char** argv);
// sifterly-cli send aria2|kget|uget|command [--dir DIR] FILE.sfy (SendCommand.cpp)
int sendCommand(int argc, char** argv);

// Says on standard error that a zero byte at offset ended the text of file
// (the rest of it is not read, as in the window); nothing when offset is
// std::string::npos. "sifterly-cli COMMAND: FILE: zero byte at offset N: the
// rest is ignored".
void noteZeroByte(const char* command, const std::string& file, std::size_t offset);

}  // namespace sifterly::cli
