// sifterly-cli extract: runs the link importer over one document and prints
// what it reports, one "tag<TAB>url" line per URL, in report order.

#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "BlockOutput.h"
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
#include "core/list/PageImport.h"
#include "core/platform/DownloadFolder.h"
#include "core/url/UrlReference.h"
#include "core/url/WebAddress.h"
#include "net/FetchLimits.h"
#include "net/HttpCli.h"

namespace sifterly::cli {

namespace {

// Printed after the reason on every bad usage, and ahead of kHelp for --help.
const char kUsage[] =
    "usage: sifterly-cli extract [--base URL] [--tags FILE] [--modern] [--reference] [--rows]\n"
    "                            [--sfy LIST] [--filter EXPR] [--type TYPES] [--format FORMAT]\n"
    "                            [-o FILE] [--dir DIR] [--dir-from-url] [--cacert FILE]\n"
    "                            FILE|URL\n";

// Printed only for --help, right after kUsage.
const char kHelp[] =
    "\n"
    "Finds every URL that the HTML document FILE references and prints one line\n"
    "per URL found: the tag text of the tag list entry that found it, a tab, and\n"
    "the URL. FILE '-' reads standard input.\n"
    "\n"
    "An http:// or https:// URL in place of FILE is fetched first (redirects\n"
    "followed, at most 20; gzip and deflate bodies decoded; the proxy from\n"
    "http_proxy, https_proxy and no_proxy), and its relative URLs resolve\n"
    "against the folder of the address it finally came from, unless --base\n"
    "or the page's own <BASE HREF> says otherwise.\n"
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
    "  --cacert FILE trust the certificate authority in FILE (PEM) for an\n"
    "                https URL, besides the system's; verification is always on\n"
    "  --help        show this text\n"
    "\n"
    "exit status: 0 done, 1 failure (a file that cannot be read, a URL that\n"
    "cannot be fetched or whose certificate fails, 'Line too long',\n"
    "an empty tag list entry; the reason goes to standard error, the lines\n"
    "printed before it stay), 2 bad usage.\n";

// Prints the reason as why followed by what (what may be empty), then the usage text, all on
// standard error, and returns the bad-usage status 2.
int badUsage(const char* why, const char* what) {
  std::fprintf(stderr, "sifterly-cli extract: %s%s\n%s", why, what, kUsage);
  return 2;
}

// Flushes what stdio holds for standard output first, so lines printed before the failure come out
// ahead of the reason on standard error; returns the failure status 1.
int failure(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "sifterly-cli extract: %s\n", message.c_str());
  return 1;
}

// Reads standard input to its end in 64 KiB blocks and appends them to text; an interrupted read
// is retried, any other read error returns false with errno left set for the caller's strerror.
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
  // Holds both the --filter text and the --type set, so the two options narrow the same filter.
  LinkFilter filter;
  // Set by either --filter or --type; extractCommand checks it to require --rows, --format or
  // --sfy.
  bool haveFilter = false;
  // Empty means the plain row lines; set only by a known --format name.
  std::optional<ExportFormat> format;
  std::string output, dir;
  // haveOutput and haveDir record that -o or --dir was given at all, since an empty value is still
  // a value.
  bool haveOutput = false, haveDir = false, dirFromURL = false;

  bool filtering() const { return haveFilter; }

  // Takes one option and its value; 0, or the status of bad usage.
  int take(std::string_view option, const char* value) {
    // Only the five option names extractCommand routes here arrive, which is why the last branch
    // can take the rest as --dir.
    if (option == "--filter") {
      // A filter text that does not parse is bad usage, with the filter's own error text as the
      // reason.
      if (!filter.SetText(value))
        return badUsage("bad --filter expression: ", filter.Error().c_str());
      haveFilter = true;
    } else if (option == "--type") {
      std::string bad;
      // On an unknown type name the result is empty and bad receives that name for the message.
      auto types = ParseLinkTypes(value, &bad);
      if (!types) return badUsage("unknown --type ", bad.c_str());
      filter.SetTypes(*types);
      haveFilter = true;
    } else if (option == "--format") {
      // An unknown format name leaves format empty, which is reported here as bad usage.
      format = ExportFormatNamed(value);
      if (!format) return badUsage("unknown --format ", value);
    } else if (option == "-o") {
      output = value;
      haveOutput = true;
    } else {
      // Anything else is --dir.
      dir = value;
      haveDir = true;
    }
    return 0;
  }

  // Writes the rows of list in the format (the row lines without one) to
  // the output file or standard output.
  void write(const LinkList& list) const {
    // Pointers to the list's rows in list order; they hold only while the list is not changed.
    std::vector<const LinkRecord*> rows;
    for (std::size_t i = 0; i < list.Count(); ++i)
      rows.push_back(&list.Row(i));
    // Reached only when there is a format or an -o file, so without a format output names the file
    // that the row lines replace as a whole.
    if (!format) {
      if (!AtomicFile::writeWhole(output, rowLines(list)))
        throw Exception("Cannot create file " + output);
      return;
    }
    // The exporter names download paths below --dir, or the user's download folder, with the "Dir
    // from URL" choice.
    const LinkExporter exporter(*format,
                                SendDialogNaming(haveDir ? dir : downloadFolder(), dirFromURL));
    if (haveOutput) {
      exporter.WriteFile(output, rows);
      return;
    }
    // Standard output is flushed before the sink writes to its descriptor directly, so earlier
    // stdio output is not overtaken.
    std::fflush(stdout);
    FileSink sink(STDOUT_FILENO, "standard output");
    exporter.Write(rows, sink);
    sink.flush();
  }
};

// Fetches a web page into body the way an unattended download does; false
// with the reason in error when that fails.
bool fetchPage(const std::string& url, const std::string& caFile, std::string& body,
               std::string& finalUrl, std::string& error) {
  // QCoreApplication keeps argc and argv by reference, so they are declared before app and outlive
  // it; an application is made only if none exists and is destroyed when fetchPage returns.
  int qargc = 1;
  char name[] = "sifterly-cli";
  char* qargv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(qargc, qargv);
  // Collects every received piece of the body into body, in order.
  struct : ByteSink {
    std::string* out;
    void write(const char* data, std::size_t n) override { out->append(data, n); }
  } sink;
  sink.out = &body;
  THttpCli cli;
  cli.URL = url;
  // The proxy comes from http_proxy, https_proxy and no_proxy of this process, chosen for this
  // URL.
  cli.Proxy = ProxyForAddress(url, ProxyEnvironment::fromProcess());
  cli.CaFile = caFile;
  // gzip and deflate bodies arrive decoded in body.
  cli.DecodeContent = true;
  cli.RcvdStream = &sink;
  ApplyFetchLimits(cli);
  try {
    // Get reports failure by throwing; the HTTP error is caught first so its code goes into the
    // message.
    cli.Get();
  } catch (const EHttpException& e) {
    error = "fetching " + url + " failed: " + std::to_string(e.ErrorCode) + " " + e.message();
    return false;
  } catch (const std::exception& e) {
    error = "fetching " + url + " failed: " + e.what();
    return false;
  }
  // The address after redirects, which the caller takes as the base for relative URLs.
  finalUrl = cli.FinalURL();
  return true;
}

}  // namespace

// argv holds only the arguments after "extract", so the scan starts at index 0.
int extractCommand(int argc, char** argv) {
  std::string base, tagsFile, file;
  std::string sfyFile, caFile;
  bool haveTags = false, haveFile = false, reference = false, rows = false, haveSfy = false;
  bool modern = false;
  RowOptions out;
  bool haveBase = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    // --help prints both texts and succeeds, unless an earlier argument already ended the run as
    // bad usage.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    // These four take the next argument as their value; the chained conditional picks which string
    // receives it.
    if (arg == "--base" || arg == "--tags" || arg == "--sfy" || arg == "--cacert") {
      if (i + 1 >= argc) return badUsage("missing value after ", argv[i]);
      (arg == "--base"     ? base
       : arg == "--tags"   ? tagsFile
       : arg == "--cacert" ? caFile
                           : sfyFile) = argv[++i];
      // The have flags keep a given empty value apart from an absent option, e.g. --base "" still
      // blocks the base taken from a fetched page.
      if (arg == "--tags") haveTags = true;
      if (arg == "--base") haveBase = true;
      if (arg == "--sfy") haveSfy = true;
    } else if (arg == "--filter" || arg == "--type" || arg == "--format" || arg == "-o" ||
               arg == "--dir") {
      if (i + 1 >= argc) return badUsage("missing value after ", argv[i]);
      // A nonzero status from take is the bad-usage status, returned as it is.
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
  // --format implies --rows, so the checks below treat it as row output.
  if (out.format) rows = true;
  if (!haveFile) return badUsage("no FILE given", "");
  // --sfy writes the rows to a list file, so it cannot be combined with printing them.
  if (rows && haveSfy) return badUsage("--rows and --sfy exclude each other", "");
  if (out.filtering() && !rows && !haveSfy)
    return badUsage("--filter and --type need --rows, --format or --sfy", "");
  if ((out.haveOutput || out.haveDir) && !rows)
    return badUsage("-o and --dir need --rows or --format", "");

  // Without --tags the importer keeps its built-in entries.
  THTMLImport importer;
  if (haveTags) {
    // An unreadable tag file fails with errno's reason; a zero byte in it is noted and the rest
    // ignored.
    auto text = readWholeFile(tagsFile);
    if (!text) return failure("Cannot open file " + tagsFile + ": " + std::strerror(errno));
    noteZeroByte("extract", tagsFile, zeroByteOffset(*text));
    importer.setLabelsText(*text);
  }
  // The modern entries go after the tag list, whether built in or read from --tags.
  if (modern) AddModernEntries(importer.Labels());
  std::optional<std::string> input;
  // A web page or standard input is read into input here; for a local file input stays empty and
  // the importer reads the file itself.
  const bool fromWeb = IsWebAddress(file);
  if (fromWeb) {
    std::string page, finalUrl, error;
    if (!fetchPage(file, caFile, page, finalUrl, error)) return failure(error);
    noteZeroByte("extract", file, zeroByteOffset(page));
    input = std::move(page);
    // The folder of the final address is the base unless --base was given; a <BASE HREF> in the
    // page can still override it.
    if (!haveBase) base = PageFolder(finalUrl);
  } else if (file == "-") {
    std::string text;
    if (!readStandardInput(text))
      return failure(std::string("Cannot read standard input: ") + std::strerror(errno));
    noteZeroByte("extract", "standard input", zeroByteOffset(text));
    input = std::move(text);
  }
  if (reference) importer.setScanMode(THTMLImport::TScanMode::Reference);
  const std::string source = file == "-" ? std::string("standard input") : file;
  // Writes straight to the standard output descriptor in large blocks, bypassing stdio.
  BlockOutput output(STDOUT_FILENO);
  // Flushes what is held; a write error becomes the failure status with errno's text, success
  // gives 0.
  auto written = [&output]() {
    return output.flush()
               ? 0
               : failure(std::string("cannot write the output: ") + std::strerror(output.error()));
  };

  // Plain mode: one "tag<TAB>url" line per report, no list involved.
  if (!rows && !haveSfy) {
    if (input) {
      importer.setHTMLText(std::move(*input));
    } else {
      std::size_t zeroAt = std::string::npos;
      // The importer reports the offset of a zero byte through zeroAt; npos means none.
      if (!importer.loadHTMLFromFile(file, &zeroAt))
        return failure("Cannot open file " + file + ": " + std::strerror(errno));
      noteZeroByte("extract", file, zeroAt);
    }
    importer.setBaseURL(base);
    importer.OnImportURL = [&output](THTMLImport&, const std::string& lab, const std::string& url) {
      output.append(lab);
      output.append('\t');
      output.append(url);
      output.append('\n');
    };
    try {
      importer.Import();
    } catch (const Exception& e) {
      // Lines reported before the import failed are written out before the failure message.
      output.flush();
      return failure("importing " + source + " failed: " + e.message());
    }
    return written();
  }

  // With --rows or --sfy the reports go into a list the way the window's
  // Open puts them there.
  LinkList list;
  // Each report becomes a row the way the window's Open adds one.
  importer.OnImportURL = [&list](THTMLImport&, const std::string& lab, const std::string& url) {
    list.AddLink(url, lab);
  };
  PageImport how;
  std::size_t zeroAt = std::string::npos;  // of a file the import reads itself
  // Only a file the import reads itself needs its zero-byte offset reported; text already in
  // memory was checked when it was read.
  std::size_t* const zeroAtOfFile = input ? nullptr : &zeroAt;
  // Moves input into the document, so the text is handed over on the first call.
  how.document = [&]() -> std::optional<PageImport::Document> {
    return PageImport::Document{file, base, std::move(input), zeroAtOfFile};
  };
  std::optional<std::string> importFailure;
  // The import's failure is kept and reported after the zero-byte note, not thrown.
  how.importFailed = [&importFailure](const std::string& message) { importFailure = message; };
  try {
    ImportPageIntoList(list, importer, how);
  } catch (const EDocumentUnreadable& e) {
    // The error carried by the exception is an errno value, turned into text here.
    return failure("Cannot open file " + file + ": " + std::strerror(e.error()));
  }
  // Nothing is printed when zeroAt is still npos.
  noteZeroByte("extract", file, zeroAt);
  if (importFailure) return failure("importing " + source + " failed: " + *importFailure);
  // Removes every row the filter rejects, leaving the others in order.
  if (out.filtering())
    list.DeleteWhere([&](const LinkRecord& row) { return !out.filter.Matches(row); });
  // A format or an -o file goes through RowOptions::write; its stdio output is checked after.
  if (rows && (out.format || out.haveOutput)) {
    try {
      out.write(list);
    } catch (const Exception& e) {
      return failure(e.message());
    }
    // A stdio error on standard output turns success into failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      return failure(std::string("cannot write the output: ") + std::strerror(errno));
    return 0;
  }
  // Without a format or -o the rows go to standard output in the same layout as rowLines.
  if (rows) {
    for (std::size_t i = 0; i < list.Count(); ++i) {
      const LinkRecord& row = list.Row(i);
      for (int c = 0; c < kLinkColumnCount; ++c) {
        output.append(row.Cell(c));
        output.append(c + 1 < kLinkColumnCount ? '\t' : '\n');
      }
    }
    return written();
  }
  // Remaining case is --sfy: the filtered rows are saved to that link-list file.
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
