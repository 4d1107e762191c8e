// sifterly-cli extract: runs the link importer over one document and prints
// what it reports, one "tag<TAB>url" line per URL, in report order.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Commands.h"
#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/FileSink.h"
#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/extract/HTMLImport.h"
#include "core/extract/ModernEntries.h"
#include "core/handoff/DownloadNames.h"
#include "core/list/LinkExport.h"
#include "core/list/LinkFilter.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"
#include "core/platform/DownloadFolder.h"

namespace sifterly::cli {

namespace {

const char kUsage[] =
    "usage: sifterly-cli extract [--base URL] [--tags FILE] [--modern] [--reference] [--rows]\n"
    "                            [--sfy LIST] [--filter EXPR] [--type TYPES] [--format FORMAT]\n"
    "                            [-o FILE] [--dir DIR] [--dir-from-url] FILE\n";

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
    "                built-in entries, A HREF to TH BACKGROUND). An attribute\n"
    "                named SRCSET, IMAGESRCSET or DATA-SRCSET holds a srcset\n"
    "                list, STYLE holds CSS (each url(...) is a URL), CONTENT in\n"
    "                a META entry a URL only for a refresh or og:image,\n"
    "                og:video, og:audio and twitter:image; the entry <STYLE>\n"
    "                reads the url(...) and @import of style elements\n"
    "  --modern      add the entries for today's pages after the tag list\n"
    "                (each once): srcset lists, lazy images (DATA-SRC...),\n"
    "                SOURCE, VIDEO, AUDIO, TRACK, LINK IMAGESRCSET, STYLE,\n"
    "                <STYLE>, META CONTENT, SVG IMAGE and USE\n"
    "  --reference   scan with the plain one-pass-per-entry tokenizer instead\n"
    "                of the shared walk (same output; for comparisons)\n"
    "  --rows        print instead the rows that an import of FILE leaves in a\n"
    "                cleared list, sorted by Host: Host, Dir, File name, Ext\n"
    "                and Tag, separated by tabs (each URL decoded, once,\n"
    "                mailto: and news: left out)\n"
    "  --sfy LIST    write those rows to the link-list file LIST instead\n"
    "                (replaced completely, or left as it was on a failure)\n"
    "  --filter EXPR keep only the rows whose URL the filter text EXPR lets\n"
    "                through, as the window's filter field does: words that\n"
    "                must occur (ASCII case ignored), -words that must not,\n"
    "                /expressions/ (RE2) that must match\n"
    "  --type TYPES  keep only the rows of these types, by their Ext column:\n"
    "                a comma-separated list of pages, images, media,\n"
    "                archives, documents, other\n"
    "  --format FORMAT  print the rows (implies --rows) as text (one URL per\n"
    "                line), csv, json, aria2 (an input file for aria2c -i),\n"
    "                curl (a config file for curl -K) or metalink (Metalink 4)\n"
    "  -o FILE       write the rows to FILE instead of standard output\n"
    "                (replaced completely, or left as it was on a failure)\n"
    "  --dir DIR     the download folder that aria2, curl and metalink name\n"
    "                (default: the user's download folder)\n"
    "  --dir-from-url  below it, a folder named after each URL's host and\n"
    "                directory, as the window's option \"Dir from URL\"\n"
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

// The rows as a TSV line each: Host, Dir, File name, Ext and Tag.
std::string rowLines(const LinkList& list) {
  std::string text;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const LinkRecord& row = list.Row(i);
    for (int c = 0; c < kLinkColumnCount; ++c) {
      text += row.Cell(c);
      text += c + 1 < kLinkColumnCount ? '\t' : '\n';
    }
  }
  return text;
}

// What --filter, --type, --format, -o and --dir ask of the rows.
struct RowOptions {
  LinkFilter filter;
  bool haveFilter = false;
  std::optional<ExportFormat> format;
  std::string output, dir;
  bool haveOutput = false, haveDir = false, dirFromURL = false;

  bool filtering() const { return haveFilter; }

  // Takes one option and its value; 0, or the status of bad usage.
  int take(std::string_view option, const char* value) {
    if (option == "--filter") {
      if (!filter.SetText(value))
        return badUsage("bad --filter expression: ", filter.Error().c_str());
      haveFilter = true;
    } else if (option == "--type") {
      std::string bad;
      auto types = ParseLinkTypes(value, &bad);
      if (!types) return badUsage("unknown --type ", bad.c_str());
      filter.SetTypes(*types);
      haveFilter = true;
    } else if (option == "--format") {
      format = ExportFormatNamed(value);
      if (!format) return badUsage("unknown --format ", value);
    } else if (option == "-o") {
      output = value;
      haveOutput = true;
    } else {
      dir = value;
      haveDir = true;
    }
    return 0;
  }

  // Writes the rows of list in the format (the row lines without one) to
  // the output file or standard output.
  void write(const LinkList& list) const {
    std::vector<const LinkRecord*> rows;
    for (std::size_t i = 0; i < list.Count(); ++i)
      rows.push_back(&list.Row(i));
    if (!format) {
      if (!AtomicFile::writeWhole(output, rowLines(list)))
        throw Exception("Cannot create file " + output);
      return;
    }
    const LinkExporter exporter(*format,
                                SendDialogNaming(haveDir ? dir : downloadFolder(), dirFromURL));
    if (haveOutput) {
      exporter.WriteFile(output, rows);
      return;
    }
    std::fflush(stdout);
    FileSink sink(STDOUT_FILENO, "standard output");
    exporter.Write(rows, sink);
    sink.flush();
  }
};

}  // namespace

int extractCommand(int argc, char** argv) {
  std::string base, tagsFile, file;
  std::string sfyFile;
  bool haveTags = false, haveFile = false, reference = false, rows = false, haveSfy = false;
  bool modern = false;
  RowOptions out;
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
    } else if (arg == "--filter" || arg == "--type" || arg == "--format" || arg == "-o" ||
               arg == "--dir") {
      if (i + 1 >= argc) return badUsage("missing value after ", argv[i]);
      if (int status = out.take(arg, argv[++i]); status != 0) return status;
    } else if (arg == "--dir-from-url") {
      out.dirFromURL = true;
    } else if (arg == "--rows") {
      rows = true;
    } else if (arg == "--reference") {
      reference = true;
    } else if (arg == "--modern") {
      modern = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return badUsage("unknown option ", argv[i]);
    } else if (haveFile) {
      return badUsage("more than one FILE: ", argv[i]);
    } else {
      file = arg;
      haveFile = true;
    }
  }
  if (out.format) rows = true;
  if (!haveFile) return badUsage("no FILE given", "");
  if (rows && haveSfy) return badUsage("--rows and --sfy exclude each other", "");
  if (out.filtering() && !rows && !haveSfy)
    return badUsage("--filter and --type need --rows, --format or --sfy", "");
  if ((out.haveOutput || out.haveDir) && !rows)
    return badUsage("-o and --dir need --rows or --format", "");

  THTMLImport importer;
  if (haveTags) {
    auto text = readWholeFile(tagsFile);
    if (!text) return failure("Cannot open file " + tagsFile + ": " + std::strerror(errno));
    noteZeroByte("extract", tagsFile, zeroByteOffset(*text));
    importer.setLabelsText(*text);
  }
  if (modern) AddModernEntries(importer.Labels());
  if (file == "-") {
    std::string text;
    if (!readStandardInput(text))
      return failure(std::string("Cannot read standard input: ") + std::strerror(errno));
    noteZeroByte("extract", "standard input", zeroByteOffset(text));
    importer.setHTMLText(std::move(text));
  } else {
    std::size_t zeroAt = std::string::npos;
    if (!importer.loadHTMLFromFile(file, &zeroAt))
      return failure("Cannot open file " + file + ": " + std::strerror(errno));
    noteZeroByte("extract", file, zeroAt);
  }
  importer.setBaseURL(base);
  if (reference) importer.setScanMode(THTMLImport::TScanMode::Reference);

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  // With --rows or --sfy the reports go into a list, as the Open command
  // adds them: in one batch, then sorted by Host.
  LinkList list;
  if (rows || haveSfy) {
    list.BeginUpdate();
    importer.OnImportURL = [&list](THTMLImport&, const std::string& lab, const std::string& url) {
      list.AddLink(url, lab);
    };
  } else {
    importer.OnImportURL = [](THTMLImport&, const std::string& lab, const std::string& url) {
      std::fwrite(lab.data(), 1, lab.size(), stdout);
      std::fputc('\t', stdout);
      std::fwrite(url.data(), 1, url.size(), stdout);
      std::fputc('\n', stdout);
    };
  }
  try {
    importer.Import();
  } catch (const Exception& e) {
    return failure("importing " + (file == "-" ? std::string("standard input") : file) +
                   " failed: " + e.message());
  }
  if (rows || haveSfy) {
    list.EndUpdate();
    list.SortByColumn(ColHost, true);
    if (out.filtering())
      list.DeleteWhere([&](const LinkRecord& row) { return !out.filter.Matches(row); });
  }
  if (rows && (out.format || out.haveOutput)) {
    try {
      out.write(list);
    } catch (const Exception& e) {
      return failure(e.message());
    }
  } else if (rows) {
    const std::string text = rowLines(list);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  if (haveSfy) {
    try {
      LinkListFile listFile(list);
      listFile.SetFileName(sfyFile);
      listFile.SaveLinkList(true);
    } catch (const Exception& e) {
      return failure(e.message());
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return failure(std::string("cannot write the output: ") + std::strerror(errno));
  return 0;
}

}  // namespace sifterly::cli
