/*
 * Dispatches sifterly-cli to a subcommand by looking up argv[1] by name in the commands table. The
 * matching function gets the arguments that follow it, with argc reduced by two, so each command
 * sees only its own arguments. A missing or unknown command prints the list to standard error with
 * status 2. "--help" or "-h" as the first argument prints it to standard output with status 0.
 */
#include <cstdio>
#include <cstring>

#include "Commands.h"

namespace {

struct Entry {
  const char* name;
  sifterly::cli::Command run;
  const char* summary;
};

const Entry commands[] = {
    {"extract", sifterly::cli::extractCommand, "print the URLs an HTML document references"},
    {"get", sifterly::cli::getCommand, "fetch a URL over HTTP/1.0, directly or through a proxy"},
    {"seq", sifterly::cli::seqCommand, "print a generated sequence of numbered URLs"},
    {"page", sifterly::cli::pageCommand, "write the HTML page of links of a link-list file"},
    {"send", sifterly::cli::sendCommand,
     "hand the URLs of a list file to aria2, KGet, uGet or a command"},
};

void usage(FILE* out) {
  std::fprintf(out, "usage: sifterly-cli COMMAND [ARGS...]\n\ncommands:\n");
  for (const Entry& e : commands)
    if (e.run) std::fprintf(out, "  %-8s %s\n", e.name, e.summary);
  std::fprintf(out, "\n'sifterly-cli COMMAND --help' describes each command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage(stdout);
    return 0;
  }
  for (const Entry& e : commands)
    if (e.run && std::strcmp(argv[1], e.name) == 0) return e.run(argc - 2, argv + 2);
  std::fprintf(stderr, "sifterly-cli: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}
