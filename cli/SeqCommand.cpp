// sifterly-cli seq: the sequence generator on the command line.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "core/list/Sequence.h"

namespace sifterly::cli {

namespace {

const char kUsage[] =
    "usage: sifterly-cli seq PATTERN --from N --to M [--marker TEXT] [--zeros N] [--hex]\n"
    "\n"
    "Prints the URLs the sequence generator makes from PATTERN, one a line: the\n"
    "first occurrence of the marker replaced by each number from N to M, both\n"
    "included (counting down when M is below N). Numbers are 32-bit integers.\n"
    "\n"
    "  --marker TEXT  the text that stands for the number (default ###)\n"
    "  --zeros N      pad the number with leading zeros to N digits (1 to 20)\n"
    "  --hex          write the number in upper-case hexadecimal; a negative\n"
    "                 number as its 32-bit two's complement\n";

// from_chars parses decimal only, so "+5", " 5", "5x", "" and values outside int32 are all
// rejected. The whole text must be consumed.
bool parseInt(const char* text, std::int32_t& value) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end && ptr != text;
}

int usageError(const char* what) {
  std::fprintf(stderr, "sifterly-cli seq: %s\n\n%s", what, kUsage);
  return 2;
}

}  // namespace

int seqCommand(int argc, char** argv) {
  SequenceSpec sequence;
  bool havePattern = false, haveFrom = false, haveTo = false;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--hex") {
      sequence.Hex = true;
      continue;
    }
    // --from and --to are parsed straight into the spec; a bad value returns at once, so the
    // partly set spec is never used.
    if (arg == "--from" || arg == "--to" || arg == "--marker" || arg == "--zeros") {
      if (i + 1 >= argc) return usageError((arg + " needs a value").c_str());
      const char* value = argv[++i];
      if (arg == "--marker") {
        sequence.Marker = value;
      } else if (arg == "--zeros") {
        std::int32_t digits = 0;
        if (!parseInt(value, digits) || digits < 1 || digits > 20)
          return usageError("--zeros takes a digit count from 1 to 20");
        sequence.Zeros = true;
        sequence.DigitsCount = digits;
      } else {
        std::int32_t& target = arg == "--from" ? sequence.StartAt : sequence.To;
        if (!parseInt(value, target))
          return usageError((arg + " takes a whole number from -2147483648 to 2147483647").c_str());
        (arg == "--from" ? haveFrom : haveTo) = true;
      }
      continue;
    }
    // A lone "-" is not an option, so it is accepted as PATTERN; "-5" is refused as an unknown
    // option.
    if (arg.size() > 1 && arg[0] == '-') return usageError(("unknown option " + arg).c_str());
    if (havePattern) return usageError("only one PATTERN");
    sequence.Pattern = arg;
    havePattern = true;
  }
  if (!havePattern || !haveFrom || !haveTo)
    return usageError("PATTERN, --from and --to are needed");
  try {
    // The callback reports whether standard output is still free of errors after each line.
    GenerateSequence(sequence, [](const std::string& url) {
      std::fwrite(url.data(), 1, url.size(), stdout);
      std::fputc('\n', stdout);
      return !std::ferror(stdout);
    });
  } catch (const ESequenceError& e) {
    std::fprintf(stderr, "sifterly-cli seq: %s\n", e.what());
    return 1;
  }
  // The flush surfaces write errors for data still held in the stdio buffer.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "sifterly-cli seq: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace sifterly::cli
