// sifterly-cli extract: runs the link importer over one document and prints
// what it reports, one "tag<TAB>url" line per URL, in report order.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "BlockOutput.h"
#include "Commands.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/extract/HTMLImport.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"
#include "core/list/PageImport.h"

namespace sifterly::cli {

namespace {

const char kUsage[] =
    "usage: sifterly-cli extract [--base URL] [--tags FILE] [--reference] [--rows] [--sfy LIST]\n"
    "                            FILE\n";

const char kHelp[] =
    "\n"
    "Finds every URL that the HTML document FILE references and prints one line\n"
    "per URL found: the tag text of the tag list entry that found it, a tab, and\n"
    "the URL. FILE '-' reads standard input.\n"
    "\n"
    "The document is scanned once per tag list entry, in list order; the lines\n"
    "come entry by entry, and within an entry in document order. The same URL\n"
    "may appear more than once.\n"
    "\n"
    "options:\n"
    "  --base URL    base for relative URLs when the document has no\n"
    "                <BASE HREF=...> of its own (default: none, relative URLs\n"
    "                stay relative)\n"
    "  --tags FILE   the tag list: one entry per line, a tag name followed by\n"
    "                the attributes that hold URLs, e.g. 'IMG SRC'; a single\n"
    "                word names an attribute of any tag (default: the 17\n"
    "                built-in entries, A HREF to TH BACKGROUND)\n"
    "  --reference   scan with the plain one-pass-per-entry tokenizer instead\n"
    "                of the shared walk (same output; for comparisons)\n"
    "  --rows        print instead the rows that an import of FILE leaves in a\n"
    "                cleared list, sorted by Host: Host, Dir, File name, Ext\n"
    "                and Tag, separated by tabs (each URL decoded, once,\n"
    "                mailto: and news: left out)\n"
    "  --sfy LIST    write those rows to the link-list file LIST instead\n"
    "                (replaced completely, or left as it was on a failure)\n"
    "  --help        show this text\n"
    "\n"
    "exit status: 0 done, 1 failure (a file that cannot be read, 'Line too long',\n"
    "an empty tag list entry; the reason goes to standard error, the lines\n"
    "printed before it stay), 2 bad usage.\n";

int badUsage(const char* why, const char* what) {
  std::fprintf(stderr, "sifterly-cli extract: %s%s\n%s", why, what, kUsage);
  return 2;
}

int failure(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "sifterly-cli extract: %s\n", message.c_str());
  return 1;
}

bool readStandardInput(std::string& text) {
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(block, static_cast<std::size_t>(n));
  }
}

}  // namespace

int extractCommand(int argc, char** argv) {
  std::string base, tagsFile, file;
  std::string sfyFile;
  bool haveTags = false, haveFile = false, reference = false, rows = false, haveSfy = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--base" || arg == "--tags" || arg == "--sfy") {
      if (i + 1 >= argc) return badUsage("missing value after ", argv[i]);
      (arg == "--base" ? base : arg == "--tags" ? tagsFile : sfyFile) = argv[++i];
      if (arg == "--tags") haveTags = true;
      if (arg == "--sfy") haveSfy = true;
    } else if (arg == "--rows") {
      rows = true;
    } else if (arg == "--reference") {
      reference = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return badUsage("unknown option ", argv[i]);
    } else if (haveFile) {
      return badUsage("more than one FILE: ", argv[i]);
    } else {
      file = arg;
      haveFile = true;
    }
  }
  if (!haveFile) return badUsage("no FILE given", "");
  if (rows && haveSfy) return badUsage("--rows and --sfy exclude each other", "");

  THTMLImport importer;
  if (haveTags) {
    auto text = readWholeFile(tagsFile);
    if (!text) return failure("Cannot open file " + tagsFile + ": " + std::strerror(errno));
    importer.setLabelsText(*text);
  }
  std::optional<std::string> input;
  if (file == "-") {
    std::string text;
    if (!readStandardInput(text))
      return failure(std::string("Cannot read standard input: ") + std::strerror(errno));
    input = std::move(text);
  }
  if (reference) importer.setScanMode(THTMLImport::TScanMode::Reference);
  const std::string source = file == "-" ? std::string("standard input") : file;
  BlockOutput out(STDOUT_FILENO);
  auto written = [&out]() {
    return out.flush()
               ? 0
               : failure(std::string("cannot write the output: ") + std::strerror(out.error()));
  };

  if (!rows && !haveSfy) {
    if (input)
      importer.setHTMLText(std::move(*input));
    else if (!importer.loadHTMLFromFile(file))
      return failure("Cannot open file " + file + ": " + std::strerror(errno));
    importer.setBaseURL(base);
    importer.OnImportURL = [&out](THTMLImport&, const std::string& lab, const std::string& url) {
      out.append(lab);
      out.append('\t');
      out.append(url);
      out.append('\n');
    };
    try {
      importer.Import();
    } catch (const Exception& e) {
      out.flush();
      return failure("importing " + source + " failed: " + e.message());
    }
    return written();
  }

  // With --rows or --sfy the reports go into a list the way the window's
  // Open puts them there.
  LinkList list;
  importer.OnImportURL = [&list](THTMLImport&, const std::string& lab, const std::string& url) {
    list.AddLink(url, lab);
  };
  PageImport how;
  how.document = [&]() -> std::optional<PageImport::Document> {
    return PageImport::Document{file, base, std::move(input)};
  };
  std::optional<std::string> importFailure;
  how.importFailed = [&importFailure](const std::string& message) { importFailure = message; };
  try {
    ImportPageIntoList(list, importer, how);
  } catch (const EDocumentUnreadable& e) {
    return failure("Cannot open file " + file + ": " + std::strerror(e.error()));
  }
  if (importFailure) return failure("importing " + source + " failed: " + *importFailure);
  if (rows) {
    for (std::size_t i = 0; i < list.Count(); ++i) {
      const LinkRecord& row = list.Row(i);
      for (int c = 0; c < kLinkColumnCount; ++c) {
        out.append(row.Cell(c));
        out.append(c + 1 < kLinkColumnCount ? '\t' : '\n');
      }
    }
    return written();
  }
  try {
    LinkListFile listFile(list);
    listFile.SetFileName(sfyFile);
    listFile.SaveLinkList(true);
  } catch (const Exception& e) {
    return failure(e.message());
  }
  return 0;
}

}  // namespace sifterly::cli
