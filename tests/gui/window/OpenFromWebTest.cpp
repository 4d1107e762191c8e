// The Open command's web branch: a page fetched from a server on 127.0.0.1
// (directly or through a real proxy) and imported against its folder, and
// downloads that fail or are cancelled.
#include <gtest/gtest.h>

#include <QTimer>

#include "core/base/Files.h"
#include "gui/dialogs/FromWebForm.h"
#include "gui/window/OpenFixture.h"
#include "net/NetTestUtil.h"
#include "support/PythonHttpServer.h"
#include "support/ScriptedServer.h"
#include "support/TinyProxy.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// The Open command against a web page. Every host name resolves to 127.0.0.1
// once the download dialog has been seen, so the driver can never miss the
// dialog; then duringDownload (if any) plays the user in it.
struct WebOpenEnv : OpenEnv {
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  ScopedResolver resolver{gatedResolver(gate)};
  ModalDriver modal;
  std::unique_ptr<TSifterlyForm> form = open();

  WebOpenEnv() { form->CreateDialogs(); }
  ~WebOpenEnv() {
    gate->open();
    EXPECT_TRUE(drainLookups());
  }

  std::string tempFile() const { return dir.path() + "/sifterly/sfimport.htm"; }
  // A server's address by a name, which waits for the resolver (a numeric
  // address would not).
  static std::string site(int port) { return "http://pages.test:" + std::to_string(port); }

  void openURL(const std::string& url, bool clear = true,
               std::function<void(TFromWebForm*)> duringDownload = {}) {
    chooseWeb(modal, url, clear);
    modal.next([this, duringDownload](QWidget* w) {
      auto* f = qobject_cast<TFromWebForm*>(w);
      ASSERT_TRUE(f) << "expected the download dialog";
      EXPECT_EQ(f->windowTitle(), "Open from Web");
      if (duringDownload)
        duringDownload(f);
      else
        gate->open();
    });
    form->Action("Open1")->trigger();
    EXPECT_TRUE(modal.done());
  }
};

TEST(OpenFromWeb, FetchedPageIsResolvedAgainstItsFolderAndTheTempFileGoes) {
  WebOpenEnv env;
  ScriptedServer server;
  server.respond(
      "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<img src=\"x.gif\"><a href=/top.htm>");
  const std::string host = env.site(server.port());
  const std::string url = host + "/d/page.htm";
  env.openURL(url);
  EXPECT_EQ(allCells(env.form->List()),
            (std::vector<Cells>{{host, "/", "top.htm", ".htm", "A HREF"},
                                {host, "/d/", "x.gif", ".gif", "IMG SRC"}}));
  // The status bar shows the page's URL, not its folder.
  EXPECT_EQ(env.panel(*env.form, 1), "Base URL: " + url);
  EXPECT_EQ(env.panel(*env.form, 0), "Count: 2");
  env.expectSortedByHost(*env.form);
  EXPECT_TRUE(env.form->Opener().FFromWeb);
  EXPECT_EQ(env.form->Opener().FDocFile, env.tempFile());
  EXPECT_FALSE(fileExists(env.tempFile()));
  EXPECT_TRUE(env.prompts.asked.empty());
}

TEST(OpenFromWeb, HostOnlyUrlIsItsOwnBase) {
  WebOpenEnv env;
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<a href=\"a.htm\">");
  const std::string host = env.site(server.port());
  env.openURL(host);
  EXPECT_EQ(allURLs(env.form->List()), (std::vector<std::string>{host + "/a.htm"}));
  ASSERT_TRUE(server.waitForFinished(1));
  EXPECT_EQ(server.requests().at(0).rfind("GET / HTTP/1.0\r\n", 0), 0u);
}

TEST(OpenFromWeb, BaseIsTheFolderOfTheAddressReachedAfterRedirects) {
  const std::string page =
      "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<a href=\"files/f1.bin\">";
  struct Case {
    const char* asked;
    bool redirected;  // answered with a Location first
    const char* link;
  };
  // A last segment without a dot is a page, not a folder.
  for (const Case& c : {Case{"/redir", true, "/new/files/f1.bin"},
                        Case{"/docs/guide", false, "/docs/files/f1.bin"}}) {
    SCOPED_TRACE(c.asked);
    WebOpenEnv env;  // one Open per environment: its resolver waits for the dialog once
    ScriptedServer server;
    if (c.redirected) server.respond("HTTP/1.0 302 Found\r\nLocation: /new/page.htm\r\n\r\n");
    server.respond(page);
    const std::string host = env.site(server.port());
    env.openURL(host + c.asked);
    EXPECT_EQ(allURLs(env.form->List()), (std::vector<std::string>{host + c.link}));
    // Panel 1 keeps the address asked for.
    EXPECT_EQ(env.panel(*env.form, 1), "Base URL: " + host + c.asked);
  }
}

TEST(OpenFromWeb, FailedImportOfAFetchedPageStillDeletesTheTempFile) {
  WebOpenEnv env;
  env.form->Sifterly.Labels() = {"IMG SRC", ""};
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<img src=\"x.gif\">");
  env.prompts.answerMessage(MsgAnswer::Cancel);
  env.openURL(env.site(server.port()) + "/page.htm");
  EXPECT_EQ(env.prompts.messageTexts(), std::vector<std::string>{"Importing failed"});
  EXPECT_EQ(env.form->List().Count(), 1u);
  EXPECT_EQ(env.panel(*env.form, 0), "Count: 1");
  EXPECT_FALSE(fileExists(env.tempFile()));
}

TEST(OpenFromWeb, FailedDownloadLeavesTheListAndForgetsTheBase) {
  WebOpenEnv env;
  env.form->List().AddLink("http://b/1.zip", "Custom");
  env.form->List().SortByColumn(ColTag, false);
  ScriptedServer server;
  server.respond("HTTP/1.0 404 Not Found\r\n\r\n");
  env.openURL(env.site(server.port()) + "/missing.htm", false);
  EXPECT_EQ(env.form->List().Count(), 1u);
  EXPECT_EQ(env.panel(*env.form, 1), "Base URL not defined");
  EXPECT_EQ(env.form->Opener().CurrentURL, "");
  EXPECT_EQ(env.form->Opener().FDocFile, "");
  env.expectSortedByHost(*env.form);
  EXPECT_TRUE(env.prompts.asked.empty());
}

TEST(OpenFromWeb, CancelledDownloadStillClearsTheListWhenAskedTo) {
  WebOpenEnv env;
  env.form->List().AddLink("http://b/1.zip", "Custom");
  env.form->UpdateCount();
  env.openURL("http://never.test/page.htm", true, [](TFromWebForm* f) { f->bCancel->click(); });
  EXPECT_EQ(env.form->List().Count(), 0u);
  EXPECT_EQ(env.panel(*env.form, 0), "");
  EXPECT_EQ(env.panel(*env.form, 1), "Base URL not defined");
  EXPECT_TRUE(env.prompts.asked.empty());
}

TEST(OpenFromWeb, ThroughTheProxyTypedInTheDialog) {
  if (!TinyProxy::available()) GTEST_SKIP() << "tinyproxy is not installed";
  WebOpenEnv env;
  TempDir site;
  site.write("index.html", "<frame src=\"menu.htm\"><a href=\"../up.zip\">");
  PythonHttpServer server(site.path());
  TinyProxy proxy;
  // The proxy resolves the page's name itself: the page is asked for by
  // its address.
  const std::string url = server.url("/index.html");
  answerOpenDialog(env.modal, [&](TOpenHTMLForm* f) {
    f->rbFromWeb->click();
    f->eURL->setText(toDisplay(url));
    f->cbUseProxy->setChecked(true);
    f->eProxy->setText("proxy.test");
    f->ePort->setText(QString::number(proxy.port()));
  });
  env.modal.next([&](QWidget*) { env.gate->open(); });
  env.form->Action("Open1")->trigger();
  EXPECT_TRUE(env.modal.done());
  const std::string host = "http://127.0.0.1:" + std::to_string(server.port());
  EXPECT_EQ(allURLs(env.form->List()),
            (std::vector<std::string>{host + "/../up.zip", host + "/menu.htm"}));
  EXPECT_TRUE(settings().UseProxy);
  EXPECT_EQ(settings().ProxyPort, std::to_string(proxy.port()));
  EXPECT_NE(proxy.log().find(url), std::string::npos);
}

}  // namespace
