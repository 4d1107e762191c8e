// sifterly-cli send aria2|kget|uget|command [--dir DIR] FILE.sfy: hands the
// URLs of a link-list file to a download manager without the window.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Commands.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/handoff/CommandTemplate.h"
#include "core/handoff/DownloadEndpoint.h"
#include "core/handoff/SendBatch.h"
#include "core/platform/SystemPaths.h"
#include "core/settings/DownloadManagerSettings.h"
#include "net/EndpointSender.h"

namespace sifterly::cli {

namespace {

const char kUsage[] =
    "usage: sifterly-cli send aria2|kget|uget|command [--dir DIR] [--dir-from-url]\n"
    "                         [--rpc URL] [--secret TOKEN] [--template TEMPLATE] FILE.sfy\n"
    "\n"
    "Hands every URL of the link-list FILE (one per line; '-' reads the URLs from\n"
    "standard input) to a download manager, to be saved in DIR (default: KGet's\n"
    "folder for kget, else the user's download folder) under the name the send\n"
    "dialogs propose; --dir-from-url adds the host's folder and the URL's folders.\n"
    "\n"
    "  aria2    aria2.addUri over JSON-RPC at --rpc URL with --secret TOKEN\n"
    "           (default: the settings, else http://127.0.0.1:6800/jsonrpc)\n"
    "  kget     KGet's addTransfer on the D-Bus session bus\n"
    "  uget     uget-gtk --quiet --folder=DIR --filename=NAME URL\n"
    "  command  the command TEMPLATE, e.g. 'wget -P {dir} -O {name} {url}' or\n"
    "           'aria2c -d {dir} -i {list}'; run without a shell, four at once\n"
    "\n"
    "Exit status: 0 when every URL was taken; 1 with one line per refused URL\n"
    "(URL, a tab, the reason) on standard error; 2 bad usage.\n";

// problem may be null, in which case only the usage text is printed. The value 2 is for the caller
// to return.
int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "sifterly-cli send: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// argv[0] names the download manager. "--help" counts only in that position; anywhere later it is
// an unexpected argument.
int sendCommand(int argc, char** argv) {
  if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 1) return usage("no download manager given");
  const std::optional<DownloadEndpoint::Kind> kind = DownloadEndpoint::KindNamed(argv[0]);
  if (!kind) return usage((std::string("unknown download manager '") + argv[0] + "'").c_str());

  // Settings are loaded before the options are read, so "--rpc" and "--secret" override the saved
  // values. A failure to load them ends with status 1.
  DownloadManagerSettings settings;
  try {
    settings = DownloadManagerSettings::Load();
  } catch (const Exception& e) {
    std::fprintf(stderr, "sifterly-cli send: %s\n", e.what());
    return 1;
  }
  DownloadEndpoint endpoint{*kind, {}};
  std::string folder, file;
  bool dirFromURL = false, haveFile = false;
  // Only the first non-option argument is taken as the list file ("-" counts as one); a second one
  // is an unexpected argument.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" || arg == "--rpc" || arg == "--secret" || arg == "--template") {
      // The missing-value check runs before the checks that an option suits the chosen manager.
      if (i + 1 >= argc) return usage((arg + " needs a value").c_str());
      const char* v = argv[++i];
      if (arg == "--dir") folder = v;
      if ((arg == "--rpc" || arg == "--secret") && *kind != DownloadEndpoint::Kind::Aria2)
        return usage((arg + " is for aria2 only").c_str());
      if (arg == "--template" && *kind != DownloadEndpoint::Kind::Command)
        return usage("--template is for command only");
      if (arg == "--rpc") settings.Aria2Address = v;
      if (arg == "--secret") settings.Aria2Secret = v;
      if (arg == "--template") endpoint.commandTemplate = v;
    } else if (arg == "--dir-from-url") {
      dirFromURL = true;
    } else if (!haveFile && (arg == "-" || arg.empty() || arg[0] != '-')) {
      file = arg;
      haveFile = true;
    } else {
      return usage(("unexpected argument '" + arg + "'").c_str());
    }
  }
  if (!haveFile) return usage("no list file given");
  // The template is checked before any input is read, so a bad template does not consume standard
  // input; a parse error is a usage error with status 2.
  if (*kind == DownloadEndpoint::Kind::Command) {
    std::string error;
    if (endpoint.commandTemplate.empty()) return usage("command needs --template");
    if (!CommandTemplate::Parse(endpoint.commandTemplate, &error)) {
      std::fprintf(stderr, "sifterly-cli send: %s\n", error.c_str());
      return 2;
    }
  }

  std::string text;
  if (file == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else if (std::optional<std::string> read = readWholeFile(file)) {
    text = std::move(*read);
  } else {
    std::fprintf(stderr, "sifterly-cli send: Cannot open file %s\n", file.c_str());
    return 1;
  }
  // Only empty lines are dropped; lines of whitespace are kept as URLs.
  std::vector<std::string> urls;
  for (std::string& line : splitLines(text))
    if (!line.empty()) urls.push_back(std::move(line));

  if (folder.empty())
    folder = *kind == DownloadEndpoint::Kind::KGet && !settings.KGetFolder.empty()
                 ? settings.KGetFolder
                 : userDownloadDir();
  // A relative DIR is resolved against the current directory, for example "dl" in /home/u becomes
  // /home/u/dl. If getcwd fails, DIR stays relative.
  if (folder.front() != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) folder = std::string(cwd) + "/" + folder;
  }

  // The application object is created only after every early return; qtArgc is declared first so
  // that it outlives app.
  int qtArgc = 1;
  char name[] = "sifterly-cli";
  char* qtArgv[] = {name, nullptr};
  QCoreApplication app(qtArgc, qtArgv);

  SendBatch batch(std::move(urls), dirFromURL);
  batch.SetFolder(folder);
  // The command-line tool starts no aria2 of its own: it would end with it.
  EndpointSender sender(false);
  // The lambda passes whatever items the batch hands it to EndpointSender, together with the
  // endpoint and the settings, including any overrides.
  batch.Send(
      [&](const std::vector<SendItem>& items) { return sender.Send(endpoint, settings, items); });

  int status = 0;
  // Taken URLs are skipped. Each other URL prints "URL<TAB>reason" and sets status 1; a URL with
  // no outcome at all is reported as "Not sent".
  for (std::size_t i = 0; i < batch.Count(); ++i) {
    const std::optional<SendOutcome>& outcome = batch.Outcome(i);
    if (outcome && outcome->Taken) continue;
    status = 1;
    std::fprintf(stderr, "%s\t%s\n", batch.URL(i).c_str(),
                 outcome ? outcome->Error.c_str() : "Not sent");
  }
  return status;
}

}  // namespace sifterly::cli
