// The web download dialog against servers on 127.0.0.1: progress, the
// result file, failures, the refusal of pages that are not HTML, Cancel, and
// a download through a real proxy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/settings/Settings.h"
#include "gui/dialogs/FromWebForm.h"
#include "gui/widgets/TextConversion.h"
#include "net/NetTestUtil.h"
#include "support/FileSizeLimit.h"
#include "support/Loopback.h"
#include "support/PythonHttpServer.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TinyProxy.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Drives the web download dialog end to end against scripted local servers and checks the status
// lines it shows, the path it hands back and the message boxes it raises. Each test builds a
// DownloadEnv and calls its download helper. The helper creates the dialog and records every
// statusChanged text. It lets a test reach the dialog's widgets before the download and at each
// status, and checks that the dialog is gone afterwards. kHtml200 is a status line plus an HTML
// Content-Type header with the header block left open, so each test appends its own headers and
// the blank line.
const char kHtml200[] = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";

// A download in a runtime folder of its own, with scripted prompts; every
// status line the dialog shows is recorded.
struct DownloadEnv {
  TempDir dir;
  // Declared after dir, so it is built from dir's path and destroyed before dir; the dialog's
  // private folder therefore lands inside this test's temporary directory.
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};
  ScriptedPrompts prompts;
  // Filled by the statusChanged handler in download, in the order the lines were shown, so front
  // is the first status and back the last.
  std::vector<std::string> statuses;

  // Settings go back to their defaults, so proxy values set by one test never reach the next.
  DownloadEnv() { settings() = Settings{}; }

  // The path a successful download must return: the fixed name sfimport.htm in a sifterly folder
  // under the runtime directory.
  std::string tempFile() const { return dir.path() + "/sifterly/sfimport.htm"; }

  // Runs DownloadFromWeb(url); setup sees the dialog before it is shown,
  // onStatus each status line as it is shown.
  std::string download(
      const std::string& url, const std::function<void(TFromWebForm*)>& setup = {},
      const std::function<void(TFromWebForm*, const std::string&)>& onStatus = {}) {
    // DownloadFromWeb is expected to use the dialog made here, which is why the status handler and
    // the setup hook are attached to it before the download runs.
    CreateFromWebForm(nullptr);
    TFromWebForm* f = CurrentFromWebForm();
    EXPECT_TRUE(f);
    // The connection has no separate context object, so it is dropped when the dialog is
    // destroyed.
    QObject::connect(f, &TFromWebForm::statusChanged, [this, f, onStatus](const QString& s) {
      statuses.push_back(bytesOf(s));
      // statuses.back() is the line just recorded; it is passed together with the dialog so a test
      // can read or act on the widgets at exactly that step.
      if (onStatus) onStatus(f, statuses.back());
    });
    if (setup) setup(f);
    std::string result = DownloadFromWeb(url);
    EXPECT_EQ(CurrentFromWebForm(), nullptr) << "the dialog is destroyed after its download";
    return result;
  }
};

// Clicks button from the event loop, outside the handler that asks for it.
void clickSoon(QPushButton* button) {
  // A zero-delay single shot with button as its context runs the click on the next pass of the
  // event loop, and is dropped if the button is destroyed before then.
  QTimer::singleShot(0, button, [button] { button->click(); });
}

// Exactly one slash joins the folder and the file name, however many the folder ends with:
// "/tmp/x//" gives "/tmp/x/sfimport.htm".
TEST(FromWebForm, TempFileNameHasOneSeparator) {
  EXPECT_EQ(TFromWebForm::TempFileName("/run/user/1/sifterly/"),
            "/run/user/1/sifterly/sfimport.htm");
  EXPECT_EQ(TFromWebForm::TempFileName("/run/user/1/sifterly"),
            "/run/user/1/sifterly/sfimport.htm");
  EXPECT_EQ(TFromWebForm::TempFileName("/tmp/x//"), "/tmp/x/sfimport.htm");
}

TEST(FromWebForm, DownloadShowsProgressAndHandsBackThePrivateTempFile) {
  DownloadEnv env;
  ScriptedServer server;
  // The header block and the two five-byte halves of the body are sent as separate pieces, so at
  // least one progress status can appear before the whole body has arrived.
  server.respondInPieces({std::string(kHtml200) + "Content-Length: 10\r\n\r\n", "01234", "56789"},
                         40);
  const std::string url = server.url("/d/page.htm");
  bool okAtStart = true;
  QString shownURL;
  const std::string result = env.download(url, {}, [&](TFromWebForm* f, const std::string& s) {
    // rfind(prefix, 0) == 0 is a starts-with test. The Connecting line is the moment the download
    // starts, when Ok must already be disabled and the URL label filled in.
    if (s.rfind("Connecting", 0) == 0) {
      okAtStart = f->bOk->isEnabled();
      shownURL = f->URLInfo->text();
    }
  });
  EXPECT_EQ(result, env.tempFile());
  EXPECT_EQ(readFile(result), "0123456789");
  EXPECT_FALSE(okAtStart);
  EXPECT_EQ(shownURL, toDisplay(url));
  // At least the Connecting line, one progress line and the Done line.
  ASSERT_GE(env.statuses.size(), 3u);
  EXPECT_EQ(env.statuses.front(), "Connecting to: 127.0.0.1:" + std::to_string(server.port()));
  // Every line between the first and the last must be a progress line measured against the
  // announced length of 10; how many there are depends on how the pieces arrive.
  for (std::size_t i = 1; i + 1 < env.statuses.size(); ++i) {
    EXPECT_TRUE(env.statuses[i].rfind("Received ", 0) == 0 &&
                env.statuses[i].find(" on 10 bytes") != std::string::npos)
        << env.statuses[i];
  }
  // The last progress line before Done reports all 10 bytes.
  EXPECT_EQ(env.statuses[env.statuses.size() - 2], "Received 10 on 10 bytes");
  EXPECT_EQ(env.statuses.back(), "Done. Received 10 bytes");
  // Waits until one connection has finished before its request text is read.
  ASSERT_TRUE(server.waitForFinished(1));
  // The request is HTTP/1.0, names the bare address as Host, without the port, and asks the server
  // to close the connection.
  EXPECT_EQ(server.requests().at(0),
            "GET /d/page.htm HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: "
            "Close\r\n\r\n");
  // The temporary file lives in a folder only this user can enter.
  struct stat st {};
  ASSERT_EQ(::stat((env.dir.path() + "/sifterly").c_str(), &st), 0);
  // Only the permission bits are compared; 0700 gives group and others no access at all.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A successful download raises no message box.
  EXPECT_TRUE(env.prompts.asked.empty());
}

TEST(FromWebForm, ProgressWithoutAnnouncedLength) {
  DownloadEnv env;
  ScriptedServer server;
  // No Content-Length header, so the total is unknown until the server closes; the body <a href=x>
  // is 10 bytes long.
  server.respond(std::string(kHtml200) + "\r\n<a href=x>");
  EXPECT_EQ(env.download(server.url("/")), env.tempFile());
  // With no announced total, the progress line leaves out the " on N bytes" part.
  EXPECT_EQ(env.statuses.at(1), "Received 10 bytes");
  EXPECT_EQ(env.statuses.back(), "Done. Received 10 bytes");
}

TEST(FromWebForm, FailuresShowStatusAndReason) {
  {
    DownloadEnv env;
    ScriptedServer server;
    // A 404 fails even though its body is HTML; the failure line quotes the server's status.
    server.respond("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<h1>gone</h1>");
    EXPECT_EQ(env.download(server.url("/missing.htm")), "");
    EXPECT_EQ(env.statuses.back(), "Failed : 404 Not Found");
    EXPECT_TRUE(env.prompts.asked.empty());
  }
  {
    DownloadEnv env;
    int port;
    {
      // The server is bound and then destroyed, leaving a port number with nothing listening on it
      // for the download to try.
      ScriptedServer gone;
      port = gone.port();
    }
    EXPECT_EQ(env.download("http://127.0.0.1:" + std::to_string(port) + "/"), "");
    // The expected text keeps the same "404" prefix and an error number in the form the dialog
    // uses for a refused connection.
    EXPECT_EQ(env.statuses.back(), "Failed : 404 Connection refused (Error #10061)");
  }
  {
    DownloadEnv env;
    // The installed resolver fails every lookup with code 11001 and never fills the address list.
    ScopedResolver r([](const std::string&, std::vector<std::string>&) { return 11001; });
    EXPECT_EQ(env.download("http://no-such-host.test/page.htm"), "");
    // With no port in the URL, the Connecting line names the host alone.
    EXPECT_EQ(env.statuses.front(), "Connecting to: no-such-host.test");
    EXPECT_EQ(env.statuses.back(), "Failed : 404 can't resolve hostname to IP address");
  }
}

TEST(FromWebForm, OnlyTextHtmlIsTaken) {
  struct Case {
    // type is the text the refusal box must name after "but"; it is empty for taken cases and when
    // the header is missing.
    const char* header;  // the Content-Type line, or none
    bool taken;
    const char* type;
  } cases[] = {
      {"Content-Type: text/html; charset=utf-8\r\n", true, ""},
      {"Content-Type: application/xhtml+xml, text/html\r\n", true, ""},
      {"Content-Type: text/plain\r\n", false, "text/plain"},
      {"Content-Type: TEXT/HTML\r\n", false, "TEXT/HTML"},
      {"", false, ""},
  };
  // The cases show a case-sensitive check for text/html anywhere in the value: a parameter after
  // it or another type before it still passes, while TEXT/HTML, text/plain and a missing header
  // are all refused.
  for (const Case& c : cases) {
    DownloadEnv env;
    // Unscripted prompts are allowed, so the refusal box is shown without a scripted answer and
    // its details are checked afterwards through asked.
    env.prompts.allowUnscripted(true);
    ScriptedServer server;
    server.respond(std::string("HTTP/1.0 200 OK\r\n") + c.header + "\r\nbody");
    const std::string url = server.url("/file.txt");
    const std::string result = env.download(url);
    if (c.taken) {
      EXPECT_EQ(result, env.tempFile()) << c.header;
      EXPECT_TRUE(env.prompts.asked.empty()) << c.header;
      continue;
    }
    EXPECT_EQ(result, "") << c.header;
    ASSERT_EQ(env.prompts.asked.size(), 1u) << c.header;
    const MessageSpec& box = env.prompts.asked[0].message;
    // The box quotes the URL that was asked for, then CR LF and a space, then the Content-Type
    // exactly as received.
    EXPECT_EQ(box.text, "\"" + url + "\"\r\n is not text/html but " + c.type);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.buttons, MsgButtons::Cancel);
    // After the refusal, the download ends as an aborted connection.
    EXPECT_EQ(env.statuses.back(), "Failed : 404 Connection aborted on request") << c.header;
    // The refused content stays until the next download overwrites it.
    EXPECT_EQ(readFile(env.tempFile()), "body");
  }
}

TEST(FromWebForm, RedirectIsFollowedAndTheRefusalNamesTheUrlAskedFor) {
  {
    DownloadEnv env;
    ScriptedServer server;
    // Two scripted responses on separate connections: first the redirect, then the page at its
    // target.
    server.respond("HTTP/1.0 302 Found\r\nLocation: /new.htm\r\n\r\n");
    server.respond(std::string(kHtml200) + "\r\n<img src=a.gif>");
    EXPECT_EQ(env.download(server.url("/old.htm")), env.tempFile());
    EXPECT_EQ(readFile(env.tempFile()), "<img src=a.gif>");
    ASSERT_TRUE(server.waitForFinished(2));
    // The second request asks for the Location path on the same server.
    EXPECT_EQ(server.requests().at(1).rfind("GET /new.htm HTTP/1.0\r\n", 0), 0u);
  }
  {
    DownloadEnv env;
    env.prompts.allowUnscripted(true);
    ScriptedServer server;
    server.respond("HTTP/1.0 301 Moved\r\nLocation: /new.txt\r\n\r\n");
    server.respond("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\ntext");
    const std::string url = server.url("/old.htm");
    // The page at the redirect target is text/plain, so the download is refused after the redirect
    // is followed.
    EXPECT_EQ(env.download(url), "");
    ASSERT_EQ(env.prompts.messageTexts().size(), 1u);
    // The box names /old.htm, the URL that was asked for, not /new.txt, where the redirect led.
    EXPECT_EQ(env.prompts.messageTexts()[0], "\"" + url + "\"\r\n is not text/html but text/plain");
  }
}

TEST(FromWebForm, CancelWhileTheHostNameIsLookedUpEndsAtOnce) {
  DownloadEnv env;
  // The gate is opened only after the download has ended, so Cancel lands while the lookup is
  // still pending; drainLookups must then report that the held lookup finished.
  auto gate = std::make_shared<Gate>();
  ScopedResolver r(gatedResolver(gate));
  // Both start at the opposite of the expected value, so a Failed line that never comes shows up
  // as failures.
  bool okEnabled = false, cancelEnabled = true;
  const std::string result = env.download(
      "http://slow.test/page.htm",
      [](TFromWebForm* f) {
        // Set in setup, before the download starts, so the move into httpDnsLookup schedules the
        // Cancel click.
        f->HttpCli1.OnStateChange = [f](THttpCli* c) {
          if (c->State() == httpDnsLookup) clickSoon(f->bCancel);
        };
      },
      [&](TFromWebForm* f, const std::string& s) {
        // Button states are read when the failure line is shown: by then Ok is enabled again and
        // Cancel is disabled.
        if (s.rfind("Failed", 0) == 0) {
          okEnabled = f->bOk->isEnabled();
          cancelEnabled = f->bCancel->isEnabled();
        }
      });
  EXPECT_EQ(result, "");
  EXPECT_EQ(env.statuses.back(), "Failed : 404 Connection aborted on request");
  EXPECT_TRUE(okEnabled);
  EXPECT_FALSE(cancelEnabled);
  gate->open();
  ASSERT_TRUE(drainLookups());
}

TEST(FromWebForm, EscapeDuringTheBodyCancelsWithoutComplainingAboutTheType) {
  DownloadEnv env;
  ScriptedServer server;
  // One connection reads the request, announces 100000 bytes, sends a first piece and then holds
  // the socket open, so the download can only end by being cancelled.
  server.addConnection({ScriptedServer::readRequest(),
                        ScriptedServer::send("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n"
                                             "Content-Length: 100000\r\n\r\nfirst piece"),
                        ScriptedServer::hold()});
  const std::string result =
      env.download(server.url("/big.txt"), {}, [](TFromWebForm* f, const std::string& s) {
        // Escape is sent on the next pass of the event loop after the first progress line. The
        // body is text/plain, but the cancel ends the download before any type check, so no box is
        // asked.
        if (s.rfind("Received", 0) == 0)
          QTimer::singleShot(0, f, [f] { QTest::keyClick(f, Qt::Key_Escape); });
      });
  EXPECT_EQ(result, "");
  EXPECT_EQ(env.statuses.back(), "Failed : 404 Connection aborted on request");
  EXPECT_TRUE(env.prompts.asked.empty());
}

TEST(FromWebForm, ActivatedAgainDuringTheDownloadStartsNoSecondOne) {
  DownloadEnv env;
  ScriptedServer server;
  // The body comes in two pieces, so a progress line is shown while the connection is still open.
  server.respondInPieces({std::string(kHtml200) + "\r\nfirst ", "second"}, 150);
  bool activated = false;
  const std::string result =
      env.download(server.url("/"), {}, [&](TFromWebForm* f, const std::string& s) {
        // Acts once only, on the first progress line.
        if (activated || s.rfind("Received", 0) != 0) return;
        activated = true;
        // Two activation events are delivered synchronously, then pumpPending runs anything they
        // queued, all while the first download is still under way.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(f, &activate);
        QApplication::sendEvent(f, &activate);
        pumpPending();
      });
  EXPECT_TRUE(activated);
  EXPECT_EQ(result, env.tempFile());
  EXPECT_EQ(readFile(result), "first second");
  pumpPending();
  // After pending events have run once more, the server has still seen only one connection.
  EXPECT_EQ(server.connectionCount(), 1);
}

// A link planted at the temporary file's name must not carry the page into
// the file it points to: the link goes, the page lands in a file of its own.
TEST(FromWebForm, ALinkPlantedAtTheTempFileIsReplacedNotFollowed) {
  DownloadEnv env;
  // A regular file beside the dialog's folder whose content must come through the download
  // unchanged.
  const std::string victim = env.dir.write("victim.txt", "keep me");
  ::mkdir((env.dir.path() + "/sifterly").c_str(), 0700);
  // The sifterly folder is made beforehand with mode 0700, and the link sits at the exact
  // temporary file path, pointing at victim.
  ASSERT_EQ(::symlink(victim.c_str(), env.tempFile().c_str()), 0);
  ScriptedServer server;
  server.respond(std::string(kHtml200) + "\r\n<a href=x>");
  EXPECT_EQ(env.download(server.url("/")), env.tempFile());
  EXPECT_EQ(readFile(victim), "keep me");
  struct stat st {};
  // lstat examines the link itself, so S_ISREG holds only if the link was replaced by a regular
  // file.
  ASSERT_EQ(::lstat(env.tempFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(readFile(env.tempFile()), "<a href=x>");
}

TEST(FromWebForm, AFileThatCannotBeWrittenIsReportedNotHandedBack) {
  DownloadEnv env;
  ScriptedServer server;
  // 300000 bytes of body, far past the 1000 limit set below, so writing the file fails during the
  // download.
  server.respond(std::string(kHtml200) + "\r\n" + std::string(300000, 'x'));
  std::string result;
  {
    // Scoped to this block so that only the download runs under the limit.
    FileSizeLimit limit(1000);
    // The write error box is answered with Ok.
    env.prompts.answerMessage(MsgAnswer::Ok);
    result = env.download(server.url("/"));
  }
  EXPECT_EQ(result, "");
  EXPECT_EQ(env.prompts.messageTexts(),
            std::vector<std::string>{"Unable to write to " + env.tempFile() + "."});
}

TEST(FromWebForm, ThroughARealProxy) {
  // Skipped on machines where tinyproxy cannot be found.
  if (!TinyProxy::available()) GTEST_SKIP() << "tinyproxy is not installed";
  DownloadEnv env;
  TempDir site;
  site.write("page.htm", "<a href=\"x.htm\">x</a>");
  PythonHttpServer server(site.path());
  TinyProxy proxy;
  // Set after DownloadEnv, whose constructor resets the settings, and before the download reads
  // them.
  settings().UseProxy = true;
  settings().Proxy = "127.0.0.1";
  settings().ProxyPort = std::to_string(proxy.port());
  const std::string url = server.url("/page.htm");
  EXPECT_EQ(env.download(url), env.tempFile());
  EXPECT_EQ(readFile(env.tempFile()), "<a href=\"x.htm\">x</a>");
  // The proxy's log must contain the full URL, which shows that the request went through the
  // proxy.
  EXPECT_NE(proxy.log().find(url), std::string::npos);

  // Without UseProxy the proxy fields are not used.
  DownloadEnv direct;
  // direct has already reset the settings, so these values are set after that reset; the fields
  // then point at port 1 on the local host, and the download succeeds only because UseProxy is
  // false.
  settings().UseProxy = false;
  settings().Proxy = "127.0.0.1";
  settings().ProxyPort = "1";
  EXPECT_EQ(direct.download(url), direct.tempFile());
}

}  // namespace
