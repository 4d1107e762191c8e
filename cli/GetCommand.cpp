// sifterly-cli get URL [--proxy HOST[:PORT]] [-o FILE]: fetches one URL with
// the program's own HTTP/1.0 client, the way the web download does.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "core/base/AtomicFile.h"
#include "core/base/FileSink.h"
#include "net/ESocketException.h"
#include "net/FetchLimits.h"
#include "net/HttpCli.h"

namespace sifterly::cli {

namespace {

// "--help" prints this to standard output and returns 0; usage errors print it to standard error
// after the reason and return 2.
const char kUsage[] =
    "usage: sifterly-cli get URL [--proxy HOST[:PORT]] [-o FILE]\n"
    "                            [--connect-timeout SECONDS] [--idle-timeout SECONDS]\n"
    "\n"
    "Fetches URL with an HTTP/1.0 GET, directly or through the HTTP proxy HOST\n"
    "(port 80 unless given), following redirects. The status line of each\n"
    "response and the progress go to standard error, the body to standard\n"
    "output or to FILE. FILE is replaced only when the download succeeds.\n"
    "Ctrl-C aborts the download.\n"
    "\n"
    "At most 20 redirects are followed. The download fails when the connection\n"
    "is not open within --connect-timeout seconds (30), when the server sends\n"
    "nothing for --idle-timeout seconds (60), when the response has no valid\n"
    "status line, and when the connection closes before the announced length.\n"
    "\n"
    "Exit status: 0 success; 1 failure (status 400 or above, name not\n"
    "resolved, connection refused or broken, time-out, abort), with the reason on\n"
    "standard error; 2 bad usage.\n";

// The body of a download to FILE: written beside it and renamed over it only
// at the end, so a failed download never leaves a half-written FILE.
class AtomicSink : public ByteSink {
 public:
  // The file is opened here, before any connection is made, so an unwritable FILE fails the
  // command before anything is fetched.
  explicit AtomicSink(const std::string& path) : path_(path), file_(path) {
    if (!file_.open()) throw Exception("Cannot create file " + path);
  }
  // A failed write throws instead of returning, so no part of the body is dropped without an
  // error.
  void write(const char* data, std::size_t n) override {
    if (!file_.write(std::string_view(data, n))) throw Exception("Unable to write to " + path_);
  }
  // getCommand calls this only after Get() returns without throwing; when it is never reached,
  // FILE is left as it was.
  void commit() {
    if (!file_.commit()) throw Exception("Unable to write to " + path_);
  }

 private:
  std::string path_;
  AtomicFile file_;
};

// Ctrl-C reaches the event loop through a pipe and aborts the request there.
int interruptPipe[2] = {-1, -1};
// Only write(2) is called, since the handler runs asynchronously; the byte merely wakes the read
// notifier. The write end is non-blocking, so a full pipe cannot stall the handler.
void onInterrupt(int) {
  char c = 1;
  (void)!::write(interruptPipe[1], &c, 1);
}

// "Received N on M bytes", at most a few times a second; on a terminal the
// line is rewritten in place.
class Progress {
 public:
  // A non-final call is dropped until 200 ms (on a terminal) or 1000 ms (otherwise) have passed
  // since the last line; a final call always prints. When ContentLength() is 0 or less, the " on
  // M" part is left out, giving for example "Received 512 bytes".
  void show(THttpCli& cli, bool final) {
    auto now = std::chrono::steady_clock::now();
    if (!final && now - last_ < std::chrono::milliseconds(tty_ ? 200 : 1000)) return;
    last_ = now;
    std::string text = "Received " + std::to_string(cli.RcvdCount());
    if (cli.ContentLength() > 0) text += " on " + std::to_string(cli.ContentLength());
    text += " bytes";
    // On a terminal, "\r" overwrites the previous line and a newline ends only the final one;
    // elsewhere each call prints a line of its own.
    std::fprintf(stderr, tty_ ? "\r%s%s" : "%s%s", text.c_str(), final || !tty_ ? "\n" : "");
    shown_ = true;
  }
  bool shown() const { return shown_; }

 private:
  bool tty_ = ::isatty(2) == 1;
  bool shown_ = false;
  // The interval starts when the object is built, so the first non-final line appears no earlier
  // than one interval after that.
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Seconds (a whole number from 1 to a day) as milliseconds.
std::optional<int> timeoutMs(const std::string& text) {
  // The five-digit cap and the digit-only check keep stoi inside int and reject signs and spaces.
  // For example, "90" gives 90000, "99999" passes here but fails the range check, and "0" fails
  // the range check.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  int seconds = std::stoi(text);
  if (seconds < 1 || seconds > 86400) return std::nullopt;
  return seconds * 1000;
}

}  // namespace

// argv holds only the arguments after "get". When an option is repeated, the last value wins.
int getCommand(int argc, char** argv) {
  std::string url, proxy, output;
  FetchLimits limits;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // An option given as the last argument, with no value after it, falls through to the "unknown
    // or incomplete option" branch.
    if ((a == "--proxy" || a == "-o") && i + 1 < argc) {
      (a == "-o" ? output : proxy) = argv[++i];
    } else if ((a == "--connect-timeout" || a == "--idle-timeout") && i + 1 < argc) {
      std::optional<int> ms = timeoutMs(argv[++i]);
      if (!ms) {
        std::fprintf(stderr, "sifterly-cli get: %s takes a number of seconds from 1 to 86400\n\n%s",
                     a.c_str(), kUsage);
        return 2;
      }
      (a == "--connect-timeout" ? limits.connectTimeoutMs : limits.idleTimeoutMs) = *ms;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "sifterly-cli get: unknown or incomplete option '%s'\n\n%s", a.c_str(),
                   kUsage);
      return 2;
    } else if (url.empty()) {
      url = a;
    } else {
      std::fprintf(stderr, "sifterly-cli get: one URL only\n\n%s", kUsage);
      return 2;
    }
  }
  if (url.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  // qargc and name are declared before app so that they outlive it, because QCoreApplication keeps
  // a reference to argc. An application object is created only when none exists yet; the notifiers
  // need one.
  int qargc = 1;
  char name[] = "sifterly-cli";
  char* qargv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(qargc, qargv);

  THttpCli cli;
  cli.URL = url;
  cli.Proxy = proxy;
  ApplyFetchLimits(cli, limits);
  Progress progress;
  // This prints only header lines that begin with "HTTP/", that is, one status line per response,
  // including each redirect. It reads back(), so RcvdHeader() must not be empty when the callback
  // runs.
  cli.OnHeaderData = [](THttpCli* c) {
    const std::string& line = c->RcvdHeader().back();
    if (line.compare(0, 5, "HTTP/") == 0) std::fprintf(stderr, "%s\n", line.c_str());
  };
  cli.OnDocData = [&progress](THttpCli* c, const char*, int) { progress.show(*c, false); };

  std::unique_ptr<QSocketNotifier> interrupt;
  // If pipe2 fails, no SIGINT handler is installed and Ctrl-C keeps its default action. The
  // non-blocking read end lets the drain loop below stop once the pipe is empty.
  if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    interrupt = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
    // All pending bytes are drained so that several Ctrl-C presses cause one wake-up, not repeated
    // ones, before the request is aborted.
    QObject::connect(interrupt.get(), &QSocketNotifier::activated, [&cli] {
      char c;
      while (::read(interruptPipe[0], &c, 1) > 0) {
      }
      cli.Abort();
    });
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    ::sigaction(SIGINT, &sa, nullptr);
  }

  int status = 0;
  try {
    std::unique_ptr<AtomicSink> file;
    // The standard-output sink is built, and closed below, even when the body goes to FILE.
    FileSink out(1, "standard output");
    if (!output.empty()) {
      file = std::make_unique<AtomicSink>(output);
      cli.RcvdStream = file.get();
    } else {
      cli.RcvdStream = &out;
    }
    cli.Get();
    if (file) file->commit();
    out.close();
    // The final progress line is printed only if something arrived or a line was already shown.
    if (cli.RcvdCount() > 0 || progress.shown()) progress.show(cli, true);
  } catch (const EHttpException& e) {
    // The newline ends a progress line that a terminal left without one.
    if (progress.shown()) std::fputs("\n", stderr);
    std::fprintf(stderr, "Failed : %d %s\n", e.ErrorCode, e.message().c_str());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sifterly-cli get: %s\n", e.what());
    status = 1;
  }
  // The handler is restored and the notifier is destroyed before the pipe is closed, so that
  // neither a late Ctrl-C nor the notifier uses a closed descriptor.
  signal(SIGINT, SIG_DFL);
  interrupt.reset();
  ::close(interruptPipe[0]);
  ::close(interruptPipe[1]);
  return status;
}

}  // namespace sifterly::cli
