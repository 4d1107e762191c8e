/*
 * Prints a warning to standard error that a file had a zero byte at the given offset, unless the
 * offset is npos.
 */
#include <cstdio>

#include "Commands.h"

namespace sifterly::cli {

void noteZeroByte(const char* command, const std::string& file, std::size_t offset) {
  if (offset == std::string::npos) return;
  std::fprintf(stderr, "sifterly-cli %s: %s: zero byte at offset %zu: the rest is ignored\n",
               command, file.c_str(), offset);
}

}  // namespace sifterly::cli
