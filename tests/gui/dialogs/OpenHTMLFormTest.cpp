// The open document dialog: its controls, modes, validations, the clipboard
// pre-fill, the browse dialog, the proxy settings and what one call hands back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "core/settings/Settings.h"
#include "gui/dialogs/OpenHTMLForm.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/TextConversion.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Checks the open document dialog both as a widget on its own and through OpenHTMLDialog.
// Validation is read through TextColour and bOk: invalid text shows in kMaroon and disables Ok,
// valid text shows in kBlack, and the cases show that emptying a field brings Ok back without
// resetting the colour. runDialog sets the clipboard before the call, because the dialog can take
// a URL from it on opening. It then plays the user inside the modal dialog, rejects the dialog if
// it is still open and collects what OpenHTMLDialog wrote. DialogEnv resets settings, so proxy
// values come only from the test.
const QColor kMaroon(128, 0, 0);
const QColor kBlack(0, 0, 0);

// The outputs of one OpenHTMLDialog call, with sentinels that show which
// outputs were written.
struct Call {
  // 1 when Ok leaves something to open; 2 for Cancel, for Escape and for an Ok with nothing to
  // open.
  int result = 0;
  // The strings start as <unset> and FromWeb as true, so an output the call leaves alone stays
  // visible.
  std::string CurrentURL = "<unset>";
  std::string DocFile = "<unset>";
  bool ClearList = false;
  bool FromWeb = true;
};

// Runs OpenHTMLDialog with the clipboard holding clipboard; action plays the
// user inside the dialog.
Call runDialog(const std::function<void(TOpenHTMLForm*)>& action, const QString& clipboard = {}) {
  // Set before the dialog opens; an empty text means no pre-fill.
  QGuiApplication::clipboard()->setText(clipboard);
  ModalDriver modal;
  modal.next([action](QWidget* w) {
    auto* form = qobject_cast<TOpenHTMLForm*>(w);
    ASSERT_TRUE(form);
    action(form);
    // Closes a dialog the action left open, so that OpenHTMLDialog returns.
    if (form->isVisible()) form->reject();
  });
  Call c;
  // All four outputs are passed by reference; which of them are written depends on the mode and
  // the result.
  c.result = OpenHTMLDialog(c.CurrentURL, c.DocFile, c.ClearList, c.FromWeb);
  EXPECT_TRUE(modal.done());
  return c;
}

struct DialogEnv {
  ScriptedPrompts prompts;
  DialogEnv() { settings() = Settings{}; }
};

TEST(OpenHTMLForm, StartsInLocalFileModeWithEveryControlAsDescribed) {
  DialogEnv env;
  TOpenHTMLForm f;
  EXPECT_EQ(f.windowTitle(), "Opening HTML");
  EXPECT_EQ(f.rbFromFile->text(), "Local &file");
  EXPECT_TRUE(f.rbFromFile->isChecked());
  EXPECT_EQ(f.rbFromWeb->text(), "From &Web");
  EXPECT_FALSE(f.rbFromWeb->isChecked());
  EXPECT_TRUE(f.gbFromFile->isEnabled());
  EXPECT_FALSE(f.gbFromWeb->isEnabled());
  EXPECT_TRUE(f.gbFromFile->title().isEmpty());
  EXPECT_TRUE(f.gbFromWeb->title().isEmpty());
  // The headings are outside their groups, so they stay usable.
  EXPECT_TRUE(f.rbFromWeb->isEnabled());
  EXPECT_TRUE(f.HTMLName->text().isEmpty());
  EXPECT_EQ(f.Label1->text(), "&Base URL:");
  EXPECT_EQ(f.Label1->buddy(), f.eDefaultURL);
  EXPECT_TRUE(f.eDefaultURL->text().isEmpty());
  // The empty base URL field starts in maroon even though Ok is enabled.
  EXPECT_EQ(TOpenHTMLForm::TextColour(f.eDefaultURL), kMaroon);
  EXPECT_EQ(f.Label2->text(), "&URL:");
  EXPECT_EQ(f.Label2->buddy(), f.eURL);
  EXPECT_EQ(f.eURL->text(), "http://");
  // isEnabledTo(gbFromWeb) checks the field's own state while its group is disabled in this mode.
  EXPECT_TRUE(f.eURL->isEnabledTo(f.gbFromWeb));
  EXPECT_EQ(f.cbUseProxy->text(), "&Use proxy");
  EXPECT_FALSE(f.cbUseProxy->isChecked());
  EXPECT_EQ(f.Label3->text(), "&Proxy:");
  EXPECT_EQ(f.Label3->buddy(), f.eProxy);
  EXPECT_TRUE(f.eProxy->text().isEmpty());
  // Proxy and port are disabled while Use proxy is unchecked.
  EXPECT_FALSE(f.eProxy->isEnabledTo(f.gbFromWeb));
  EXPECT_EQ(f.Label4->text(), "P&ort:");
  EXPECT_EQ(f.Label4->buddy(), f.ePort);
  EXPECT_EQ(f.ePort->text(), "80");
  EXPECT_FALSE(f.ePort->isEnabledTo(f.gbFromWeb));
  EXPECT_EQ(f.cbClearList->text(), "&Clear previous");
  EXPECT_TRUE(f.cbClearList->isChecked());
  EXPECT_EQ(f.bOk->text(), "&Ok");
  EXPECT_TRUE(f.bOk->isEnabled());
  EXPECT_TRUE(f.bOk->isDefault());
  EXPECT_EQ(f.Button2->text(), "Cancel");
  // findChild by name shows that the widgets carry their member names as object names.
  EXPECT_EQ(f.findChild<QRadioButton*>("rbFromWeb"), f.rbFromWeb);
  EXPECT_EQ(f.findChild<TFilenameEdit*>("HTMLName"), f.HTMLName);
}

TEST(OpenHTMLForm, SwitchingModesMovesFocusAndValidates) {
  DialogEnv env;
  TOpenHTMLForm f;
  f.show();
  // The window must be active for focus moves to be read through focusWidget.
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.rbFromWeb->click();
  EXPECT_TRUE(f.gbFromWeb->isEnabled());
  EXPECT_FALSE(f.gbFromFile->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), f.eURL);
  // "http://" alone is no URL yet.
  EXPECT_EQ(TOpenHTMLForm::TextColour(f.eURL), kMaroon);
  EXPECT_FALSE(f.bOk->isEnabled());
  // The proxy field stays disabled while its checkbox stays usable.
  EXPECT_TRUE(f.eProxy->isEnabled() == false && f.cbUseProxy->isEnabled());

  // Back to a local file: Ok whatever the base URL field holds.
  f.rbFromFile->click();
  // An invalid base URL in file mode disables Ok at once.
  f.eDefaultURL->setText("no base");
  EXPECT_FALSE(f.bOk->isEnabled());
  f.rbFromWeb->click();
  f.rbFromFile->click();
  // After a round trip through web mode, Ok is enabled although the base URL text is unchanged and
  // still shown in maroon.
  EXPECT_TRUE(f.bOk->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), f.HTMLName->edit());
  EXPECT_EQ(TOpenHTMLForm::TextColour(f.eDefaultURL), kMaroon);
}

struct ValidationCase {
  const char* text;
  bool valid;
};

TEST(OpenHTMLForm, UrlValidation) {
  DialogEnv env;
  // Only http, in any case, with a host after the two slashes passes; other schemes, a leading
  // blank, a single slash and a missing scheme fail.
  const ValidationCase cases[] = {
      {"http://", false},         {"http://h", true},
      {"HTTP://Host/Path", true}, {"http://h/d/page.htm", true},
      {"https://h/", false},      {"ftp://h/", false},
      {"h/page.htm", false},      {" http://h/", false},
      {"http:/h", false},
  };
  TOpenHTMLForm f;
  f.rbFromWeb->setChecked(true);
  for (const auto& c : cases) {
    f.eURL->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(f.bOk->isEnabled(), c.valid) << c.text;
    EXPECT_EQ(TOpenHTMLForm::TextColour(f.eURL), c.valid ? kBlack : kMaroon) << c.text;
  }
  // Emptied: Ok again, the colour stays as it was.
  f.eURL->setText("ftp://h/");
  f.eURL->setText("");
  EXPECT_TRUE(f.bOk->isEnabled());
  EXPECT_EQ(TOpenHTMLForm::TextColour(f.eURL), kMaroon);
}

TEST(OpenHTMLForm, BaseUrlValidation) {
  DialogEnv env;
  // Folder-like paths pass, with or without a trailing slash, and so does ftp; a path ending in a
  // file name or a query fails, as do a missing scheme and a missing host.
  const ValidationCase cases[] = {
      {"http://h/d/", true},
      {"http://h", true},
      {"HTTP://h/d", true},
      {"ftp://h/pub/", true},
      {"http://h/d/x.htm", false},
      {"h/d/", false},
      {"http://", false},
      {"/d/", false},
      {"http://h/d/x.htm?q=1", false},
  };
  TOpenHTMLForm f;
  for (const auto& c : cases) {
    f.eDefaultURL->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(f.bOk->isEnabled(), c.valid) << c.text;
    EXPECT_EQ(TOpenHTMLForm::TextColour(f.eDefaultURL), c.valid ? kBlack : kMaroon) << c.text;
  }
  f.eDefaultURL->setText("");
  EXPECT_TRUE(f.bOk->isEnabled());

  // In web mode the base URL field is not looked at.
  f.rbFromWeb->setChecked(true);
  f.eURL->setText("http://h/");
  // In file mode x.htm would be refused; here Ok stays enabled.
  f.eDefaultURL->setText("x.htm");
  EXPECT_TRUE(f.bOk->isEnabled());
}

TEST(OpenHTMLForm, ClipboardPrefill) {
  DialogEnv env;
  struct Case {
    const char* text;
    bool web;
  } cases[] = {
      {"HTTP://Example.org/Dir/Page.htm", true},
      {"http://h", true},
      {"hTtP://h/a b", true},
      {" http://h/", false},
      {"https://h/", false},
      {"ftp://h/", false},
      {"just some words", false},
      {"", false},
  };
  for (const auto& c : cases) {
    TOpenHTMLForm f;
    f.TakeClipboardText(QString::fromUtf8(c.text));
    EXPECT_EQ(f.rbFromWeb->isChecked(), c.web) << c.text;
    EXPECT_EQ(f.gbFromWeb->isEnabled(), c.web) << c.text;
    EXPECT_EQ(f.eURL->text(), c.web ? QString::fromUtf8(c.text) : QString("http://")) << c.text;
    // Ok stays enabled either way.
    EXPECT_TRUE(f.bOk->isEnabled()) << c.text;
  }

  // Through the clipboard itself: the dialog opens in web mode with the text.
  Call c = runDialog(
      [](TOpenHTMLForm* f) {
        EXPECT_TRUE(f->rbFromWeb->isChecked());
        EXPECT_EQ(f->eURL->text(), "HTTP://h/d/page.htm");
        EXPECT_EQ(TOpenHTMLForm::TextColour(f->eURL), kBlack);
        EXPECT_TRUE(f->bOk->isEnabled());
        f->bOk->click();
      },
      "HTTP://h/d/page.htm");
  EXPECT_EQ(c.result, 1);
  EXPECT_TRUE(c.FromWeb);
  EXPECT_EQ(c.CurrentURL, "HTTP://h/d/page.htm");
  // Web mode leaves DocFile unwritten.
  EXPECT_EQ(c.DocFile, "<unset>");
}

TEST(OpenHTMLForm, ResultsAndOutputs) {
  DialogEnv env;
  // A local file with a base URL, the list not to be cleared.
  Call c = runDialog([](TOpenHTMLForm* f) {
    f->HTMLName->setText("/tmp/page.htm");
    f->eDefaultURL->setText("http://h/d/");
    f->cbClearList->setChecked(false);
    f->bOk->click();
  });
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(c.DocFile, "/tmp/page.htm");
  // In file mode the base URL field comes back as CurrentURL.
  EXPECT_EQ(c.CurrentURL, "http://h/d/");
  EXPECT_FALSE(c.ClearList);
  EXPECT_FALSE(c.FromWeb);

  // A quoted name comes back without its quotes; nothing else is changed.
  c = runDialog([](TOpenHTMLForm* f) {
    f->HTMLName->setText("\"/tmp/my page.HTM\"");
    f->bOk->click();
  });
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(c.DocFile, "/tmp/my page.HTM");
  // An empty base URL gives an empty CurrentURL, and ClearList keeps its checked default.
  EXPECT_EQ(c.CurrentURL, "");
  EXPECT_TRUE(c.ClearList);

  // No file name, blanks only or a pair of quotes: nothing to import.
  for (const char* name : {"", "   ", "\"\""}) {
    c = runDialog([name](TOpenHTMLForm* f) {
      f->HTMLName->setText(name);
      f->bOk->click();
    });
    EXPECT_EQ(c.result, 2) << name;
    EXPECT_EQ(c.DocFile, "<unset>") << name;
  }

  // Web mode: the URL as typed.
  c = runDialog([](TOpenHTMLForm* f) {
    f->rbFromWeb->click();
    // Beyond the scheme and host check, nothing is validated: the blank and the query come back
    // unchanged.
    f->eURL->setText("http://Host/a b?c=1");
    f->bOk->click();
  });
  EXPECT_EQ(c.result, 1);
  EXPECT_TRUE(c.FromWeb);
  EXPECT_EQ(c.CurrentURL, "http://Host/a b?c=1");
  EXPECT_EQ(c.DocFile, "<unset>");

  // An emptied URL field enables Ok, which then gives 2.
  c = runDialog([](TOpenHTMLForm* f) {
    f->rbFromWeb->click();
    f->eURL->clear();
    EXPECT_TRUE(f->bOk->isEnabled());
    f->bOk->click();
  });
  // Ok with an empty URL counts as nothing to open.
  EXPECT_EQ(c.result, 2);
  EXPECT_EQ(c.CurrentURL, "");

  // Cancel, and Escape.
  c = runDialog([](TOpenHTMLForm* f) {
    f->HTMLName->setText("/tmp/page.htm");
    f->Button2->click();
  });
  EXPECT_EQ(c.result, 2);
  c = runDialog([](TOpenHTMLForm* f) {
    f->HTMLName->setText("/tmp/page.htm");
    QTest::keyClick(f, Qt::Key_Escape);
  });
  EXPECT_EQ(c.result, 2);
}

TEST(OpenHTMLForm, ProxySettingsAreStoredOnOkOnly) {
  DialogEnv env;
  settings().UseProxy = true;
  settings().Proxy = "proxy.lan";
  settings().ProxyPort = "3128";

  // Loaded, with the fields enabled; Cancel keeps the settings.
  Call c = runDialog([](TOpenHTMLForm* f) {
    EXPECT_TRUE(f->cbUseProxy->isChecked());
    EXPECT_EQ(f->eProxy->text(), "proxy.lan");
    EXPECT_EQ(f->ePort->text(), "3128");
    EXPECT_TRUE(f->eProxy->isEnabledTo(f->gbFromWeb));
    EXPECT_TRUE(f->ePort->isEnabledTo(f->gbFromWeb));
    // Unchecking Use proxy disables both fields at once.
    f->rbFromWeb->click();
    f->cbUseProxy->click();
    EXPECT_FALSE(f->eProxy->isEnabled());
    EXPECT_FALSE(f->ePort->isEnabled());
    f->eProxy->setText("other");
    // Cancel keeps all three settings as they were loaded, although the checkbox and the proxy
    // text were changed.
    f->Button2->click();
  });
  EXPECT_EQ(c.result, 2);
  EXPECT_TRUE(settings().UseProxy);
  EXPECT_EQ(settings().Proxy, "proxy.lan");
  EXPECT_EQ(settings().ProxyPort, "3128");

  // Ok in local-file mode stores them, unvalidated.
  c = runDialog([](TOpenHTMLForm* f) {
    f->rbFromWeb->click();
    // Stored exactly as typed: the blanks are kept and the port is not a number.
    f->eProxy->setText("  cache:8080 ");
    f->ePort->setText("x");
    f->cbUseProxy->setChecked(false);
    f->rbFromFile->click();
    f->HTMLName->setText("/tmp/page.htm");
    f->bOk->click();
  });
  EXPECT_EQ(c.result, 1);
  EXPECT_FALSE(settings().UseProxy);
  EXPECT_EQ(settings().Proxy, "  cache:8080 ");
  EXPECT_EQ(settings().ProxyPort, "x");

  // Ok that gives 2 (no file name) stores them too.
  c = runDialog([](TOpenHTMLForm* f) {
    // An Ok that gives 2 stores the proxy settings as well.
    f->cbUseProxy->setChecked(true);
    f->bOk->click();
  });
  EXPECT_EQ(c.result, 2);
  EXPECT_TRUE(settings().UseProxy);
}

TEST(OpenHTMLForm, BrowseDialogThroughTheKeyboardAndItsAnswer) {
  DialogEnv env;
  TempDir dir;
  const std::string chosen = dir.write("my page.htm", "<a href=x>");
  env.prompts.answerFile(chosen);
  env.prompts.answerFile(std::nullopt);
  TOpenHTMLForm f;
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.HTMLName->setFocus();
  // Ctrl+Return in the file name edit opens the browse dialog.
  QTest::keyClick(f.HTMLName->edit(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(env.prompts.asked.size(), 1u);
  const FileDialogSpec& request = env.prompts.asked[0].file;
  EXPECT_EQ(env.prompts.asked[0].kind, ScriptedPrompts::Kind::OpenFile);
  EXPECT_EQ(request.title, "Opening HTML");
  EXPECT_EQ(request.filter,
            "HTML documents (*.htm;*.html)|*.htm;*.html|Sifterly files (*.sfy)|*.sfy|All "
            "files|*.*");
  EXPECT_EQ(request.filterIndex, 1);
  EXPECT_TRUE(request.hideReadOnly);
  EXPECT_TRUE(request.pathMustExist);
  EXPECT_TRUE(request.fileMustExist);
  // A name with a blank is shown in quotes; focus goes on to the base URL.
  EXPECT_EQ(f.HTMLName->text(), toDisplay("\"" + chosen + "\""));
  EXPECT_EQ(QApplication::focusWidget(), f.eDefaultURL);
  std::string url = "<unset>", file = "<unset>";
  bool clear = false, web = true;
  // With result 1, Outputs hands back the shown name without its quotes as the file.
  EXPECT_EQ(f.Outputs(1, url, file, clear, web), 1);
  EXPECT_EQ(file, chosen);

  // The browse button (keypad Enter here): cancelled, the name stays and the
  // dialog starts where the current file is.
  QTest::keyClick(f.HTMLName->edit(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  ASSERT_EQ(env.prompts.asked.size(), 2u);
  // The second browse dialog opens on the current file's name, with its folder given with a
  // trailing slash.
  EXPECT_EQ(env.prompts.asked[1].file.fileName, "my page.htm");
  EXPECT_EQ(env.prompts.asked[1].file.initialDir, dir.path() + "/");
  EXPECT_EQ(f.HTMLName->text(), toDisplay("\"" + chosen + "\""));
}

TEST(OpenHTMLForm, FileDroppedFromTheDesktop) {
  DialogEnv env;
  TOpenHTMLForm f;
  auto drop = [&](const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    // Both events go straight to the edit at its centre, and the return value is whether the enter
    // event was accepted.
    QPoint at = f.HTMLName->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.HTMLName, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.HTMLName, &dropped);
    return enter.isAccepted();
  };
  EXPECT_TRUE(drop({QUrl::fromLocalFile("/home/u/links.sfy")}));
  // A path with no blanks is shown as it is; the next one, which has a blank, is shown in quotes.
  EXPECT_EQ(f.HTMLName->text(), "/home/u/links.sfy");
  EXPECT_TRUE(drop({QUrl::fromLocalFile("/home/u/My Pages/a.htm")}));
  EXPECT_EQ(f.HTMLName->text(), "\"/home/u/My Pages/a.htm\"");
  // Not a local file, or more than one: refused, the name stays.
  EXPECT_FALSE(drop({QUrl("http://h/a.htm")}));
  EXPECT_FALSE(drop({QUrl::fromLocalFile("/tmp/a.htm"), QUrl::fromLocalFile("/tmp/b.htm")}));
  EXPECT_EQ(f.HTMLName->text(), "\"/home/u/My Pages/a.htm\"");
}

}  // namespace
