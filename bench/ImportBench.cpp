// Measures the link import over a document file, or writes a generated one.
//
//   import_bench generate FILE MEGABYTES [SEED]
//   import_bench run FILE [--reference] [--modern] [--repeat N] [--base URL]
//
// "run" loads FILE the way the program does (its lines, joined with CR LF),
// runs the whole default import (17 entries) with a handler that takes every
// URL (with --modern, the entries for today's pages after them), and prints
// one line of figures: MB of document per second, URLs per
// second, and the process's peak memory next to the document's size.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/AtomicFile.h"
#include "core/extract/HTMLImport.h"
#include "core/extract/ModernEntries.h"
#include "support/DocumentGenerator.h"

using namespace sifterly;

namespace {

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double peakMegabytes() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

int usage() {
  std::fprintf(stderr,
               "usage: import_bench generate FILE MEGABYTES [SEED]\n"
               "       import_bench run FILE [--reference] [--modern] [--repeat N] [--base URL]\n");
  return 2;
}

int generate(int argc, char** argv) {
  if (argc < 4) return usage();
  test::DocumentGenerator gen;
  gen.seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
  const auto size = static_cast<std::size_t>(std::atof(argv[3]) * 1e6);
  if (!AtomicFile::writeWhole(argv[2], gen.generate(size))) {
    std::fprintf(stderr, "import_bench: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

int run(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string file = argv[2];
  bool reference = false, modern = false;
  int repeat = 1;
  std::string base = "http://www.example.org/docs/";
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reference") == 0)
      reference = true;
    else if (std::strcmp(argv[i], "--modern") == 0)
      modern = true;
    else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc)
      base = argv[++i];
    else
      return usage();
  }

  THTMLImport importer;
  auto start = std::chrono::steady_clock::now();
  if (!importer.loadHTMLFromFile(file)) {
    std::fprintf(stderr, "import_bench: cannot read %s\n", file.c_str());
    return 1;
  }
  const double loadSeconds = seconds(start);
  const double megabytes = static_cast<double>(importer.HTMLText().size()) / 1e6;
  importer.setBaseURL(base);
  if (reference) importer.setScanMode(THTMLImport::TScanMode::Reference);
  if (modern) AddModernEntries(importer.Labels());
  std::size_t urls = 0, bytes = 0;
  importer.OnImportURL = [&](THTMLImport&, const std::string&, const std::string& url) {
    ++urls;
    bytes += url.size();
  };

  double best = 1e30;
  std::int64_t count = 0;
  for (int i = 0; i < repeat; ++i) {
    urls = bytes = 0;
    start = std::chrono::steady_clock::now();
    count = importer.Import();
    best = std::min(best, seconds(start));
  }
  std::printf(
      "%s: %.1f MB in %.3f s = %.1f MB/s; %zu URLs = %.2f M URLs/s; load %.3f s; "
      "peak memory %.1f MB (document %.1f MB)\n",
      reference ? "reference"
      : modern  ? "import+modern"
                : "import",
      megabytes, best, megabytes / best, urls, static_cast<double>(urls) / best / 1e6, loadSeconds,
      peakMegabytes(), megabytes);
  return count == static_cast<std::int64_t>(urls) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "generate") == 0) return generate(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return run(argc, argv);
  return usage();
}
