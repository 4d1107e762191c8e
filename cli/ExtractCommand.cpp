// sifterly-cli extract: runs the link importer over one document and prints
// what it reports, one "tag<TAB>url" line per URL, in report order.

#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Commands.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/extract/HTMLImport.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"
#include "core/url/UrlReference.h"
#include "core/url/WebAddress.h"
#include "net/FetchLimits.h"
#include "net/HttpCli.h"

namespace sifterly::cli {

namespace {

const char kUsage[] =
    "usage: sifterly-cli extract [--base URL] [--tags FILE] [--reference] [--rows] [--sfy LIST]\n"
    "                            [--cacert FILE] FILE|URL\n";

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
    "                built-in entries, A HREF to TH BACKGROUND)\n"
    "  --reference   scan with the plain one-pass-per-entry tokenizer instead\n"
    "                of the shared walk (same output; for comparisons)\n"
    "  --rows        print instead the rows that an import of FILE leaves in a\n"
    "                cleared list, sorted by Host: Host, Dir, File name, Ext\n"
    "                and Tag, separated by tabs (each URL decoded, once,\n"
    "                mailto: and news: left out)\n"
    "  --sfy LIST    write those rows to the link-list file LIST instead\n"
    "                (replaced completely, or left as it was on a failure)\n"
    "  --cacert FILE trust the certificate authority in FILE (PEM) for an\n"
    "                https URL, besides the system's; verification is always on\n"
    "  --help        show this text\n"
    "\n"
    "exit status: 0 done, 1 failure (a file that cannot be read, a URL that\n"
    "cannot be fetched or whose certificate fails, 'Line too long',\n"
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

// Fetches a web page into body the way an unattended download does; false
// with the reason in error when that fails.
bool fetchPage(const std::string& url, const std::string& caFile, std::string& body,
               std::string& finalUrl, std::string& error) {
  int qargc = 1;
  char name[] = "sifterly-cli";
  char* qargv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(qargc, qargv);
  struct : ByteSink {
    std::string* out;
    void write(const char* data, std::size_t n) override { out->append(data, n); }
  } sink;
  sink.out = &body;
  THttpCli cli;
  cli.URL = url;
  cli.Proxy = ProxyForAddress(url, ProxyEnvironment::fromProcess());
  cli.CaFile = caFile;
  cli.DecodeContent = true;
  cli.RcvdStream = &sink;
  ApplyFetchLimits(cli);
  try {
    cli.Get();
  } catch (const EHttpException& e) {
    error = "fetching " + url + " failed: " + std::to_string(e.ErrorCode) + " " + e.message();
    return false;
  } catch (const std::exception& e) {
    error = "fetching " + url + " failed: " + e.what();
    return false;
  }
  finalUrl = cli.FinalURL();
  return true;
}

}  // namespace

int extractCommand(int argc, char** argv) {
  std::string base, tagsFile, file;
  std::string sfyFile, caFile;
  bool haveTags = false, haveFile = false, reference = false, rows = false, haveSfy = false;
  bool haveBase = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--base" || arg == "--tags" || arg == "--sfy" || arg == "--cacert") {
      if (i + 1 >= argc) return badUsage("missing value after ", argv[i]);
      (arg == "--base"     ? base
       : arg == "--tags"   ? tagsFile
       : arg == "--cacert" ? caFile
                           : sfyFile) = argv[++i];
      if (arg == "--tags") haveTags = true;
      if (arg == "--base") haveBase = true;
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
  if (IsWebAddress(file)) {
    std::string page, finalUrl, error;
    if (!fetchPage(file, caFile, page, finalUrl, error)) return failure(error);
    importer.setHTMLText(std::move(page));
    if (!haveBase) base = PageFolder(finalUrl);
  } else if (file == "-") {
    std::string text;
    if (!readStandardInput(text))
      return failure(std::string("Cannot read standard input: ") + std::strerror(errno));
    importer.setHTMLText(std::move(text));
  } else if (!importer.loadHTMLFromFile(file)) {
    return failure("Cannot open file " + file + ": " + std::strerror(errno));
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
  }
  if (rows) {
    for (std::size_t i = 0; i < list.Count(); ++i) {
      const LinkRecord& row = list.Row(i);
      for (int c = 0; c < kLinkColumnCount; ++c) {
        std::string_view cell = row.Cell(c);
        std::fwrite(cell.data(), 1, cell.size(), stdout);
        std::fputc(c + 1 < kLinkColumnCount ? '\t' : '\n', stdout);
      }
    }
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
