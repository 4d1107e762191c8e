// File > Open address: an https page on 127.0.0.1 (the test authority trusted
// through OpenSSL's SSL_CERT_FILE, as a user's own authority would be),
// listed against its final address; the dialog's address checks, clipboard
// and history; a page that is not HTML refused when its header ends.
#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>

#include "core/settings/SettingsStore.h"
#include "gui/dialogs/OpenAddressForm.h"
#include "gui/window/OpenFixture.h"
#include "net/NetTestUtil.h"
#include "support/ScriptedServer.h"
#include "support/TlsTestServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Host names resolve to 127.0.0.1 only once the download dialog has been
// seen, so the driver can never miss it.
struct AddressEnv : OpenEnv {
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  ScopedResolver resolver{gatedResolver(gate)};
  ModalDriver modal;
  std::unique_ptr<TSifterlyForm> form = open();

  AddressEnv() { form->CreateDialogs(); }
  ~AddressEnv() {
    gate->open();
    EXPECT_TRUE(drainLookups());
  }

  // Types address into the next Open address dialog and clicks Ok; the
  // download dialog that follows runs and closes by itself.
  void openAddress(const std::string& address, bool clear = true) {
    modal.next([=](QWidget* w) {
      auto* f = qobject_cast<TOpenAddressForm*>(w);
      ASSERT_TRUE(f) << "expected the Open address dialog";
      f->cbAddress->setEditText(toDisplay(address));
      f->cbClearList->setChecked(clear);
      f->bOk->click();
    });
    modal.next([this](QWidget* w) {
      EXPECT_EQ(w->windowTitle(), "Open from Web");
      gate->open();
    });
    form->Action("miOpenAddress")->trigger();
    EXPECT_TRUE(modal.done());
  }
};

}  // namespace

TEST(OpenAddress, HttpsPageIsListedAgainstItsFinalAddress) {
  AddressEnv env;
  TempDir www;
  std::filesystem::create_directory(www.file("sub"));
  www.write("sub/page.htm", "<img src=\"x.gif\"><a href=\"/top.htm\">");
  TestPki pki;
  ScopedEnv trust("SSL_CERT_FILE", pki.caFile());
  TlsTestServer server(www.path(), {{pki.certFile(TestPki::Valid), pki.keyFile(TestPki::Valid)}});
  // localhost: a name, which waits for the resolver; the certificate names it.
  const std::string host = "https://localhost:" + std::to_string(server.port());
  const std::string asked = host + "/redirect?to=/sub/page.htm";
  env.openAddress(asked);
  EXPECT_EQ(allCells(env.form->List()),
            (std::vector<Cells>{{host, "/", "top.htm", ".htm", "A HREF"},
                                {host, "/sub/", "x.gif", ".gif", "IMG SRC"}}));
  EXPECT_EQ(env.panel(*env.form, 1), "Base URL: " + asked);
  EXPECT_TRUE(env.prompts.asked.empty());
  EXPECT_EQ(settings().AddressHistory, std::vector<std::string>{asked});
}

TEST(OpenAddress, PageThatIsNotHtmlIsRefusedWhenItsHeaderEnds) {
  AddressEnv env;
  env.prompts.allowUnscripted(true);
  ScriptedServer server;
  // The body never comes: the refusal cannot wait for it.
  server.addConnection({ScriptedServer::readRequest(),
                        ScriptedServer::send("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"),
                        ScriptedServer::hold()});
  const std::string url = "http://pages.test:" + std::to_string(server.port()) + "/notes";
  env.openAddress(url);
  ASSERT_EQ(env.prompts.messageTexts().size(), 1u);
  EXPECT_EQ(env.prompts.messageTexts()[0], "\"" + url + "\"\r\n is not text/html but text/plain");
  EXPECT_EQ(env.form->List().Count(), 0u);
  EXPECT_EQ(env.panel(*env.form, 1), "Base URL not defined");
}

TEST(OpenAddress, DialogTakesWebAddressesOnlyAndOffersTheLastOnes) {
  AddressEnv env;
  TOpenAddressForm dialog({"https://b.example/", "http://a.example/x.htm"});
  ASSERT_EQ(dialog.cbAddress->count(), 2);
  EXPECT_EQ(dialog.cbAddress->itemText(0), "https://b.example/");
  EXPECT_TRUE(dialog.cbAddress->currentText().isEmpty());
  const std::pair<const char*, bool> cases[] = {
      {"", false},           {"http://", false}, {"https://", false},  {"ftp://h/", false},
      {"h/page.htm", false}, {"http://h", true}, {"HTTPS://h/", true}, {"  https://h/a  ", true},
  };
  for (const auto& [text, ok] : cases) {
    dialog.cbAddress->setEditText(text);
    EXPECT_EQ(dialog.bOk->isEnabled(), ok) << text;
  }
  EXPECT_EQ(dialog.Address(), "https://h/a");

  TOpenAddressForm fromClipboard({});
  fromClipboard.TakeClipboardText("some text");
  EXPECT_TRUE(fromClipboard.cbAddress->currentText().isEmpty());
  fromClipboard.TakeClipboardText(" https://c.example/p.htm\n");
  EXPECT_EQ(fromClipboard.cbAddress->currentText(), "https://c.example/p.htm");
  EXPECT_TRUE(fromClipboard.bOk->isEnabled());
}

TEST(OpenAddress, HistoryKeepsTheLastTwentyNewestFirstAcrossRuns) {
  AddressEnv env;
  for (int i = 0; i < 25; ++i)
    settings().RememberAddress("http://h/" + std::to_string(i));
  settings().RememberAddress("http://h/10");
  ASSERT_EQ(settings().AddressHistory.size(), 20u);
  EXPECT_EQ(settings().AddressHistory[0], "http://h/10");
  EXPECT_EQ(settings().AddressHistory[1], "http://h/24");
  EXPECT_EQ(settings().AddressHistory[19], "http://h/5");
  SettingsStore::SaveSettings(settings(), {});
  Settings loaded;
  LineList labels;
  SettingsStore::LoadSettings(loaded, labels, {});
  EXPECT_EQ(loaded.AddressHistory, settings().AddressHistory);
}

TEST(OpenAddress, NoHistoryIsWrittenUntilAnAddressWasOpened) {
  AddressEnv env;
  SettingsStore::SaveSettings(settings(), {});
  EXPECT_FALSE(env.key()->valueExists("AddressHistory"));
}
