#pragma once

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

}  // namespace sifterly::cli
