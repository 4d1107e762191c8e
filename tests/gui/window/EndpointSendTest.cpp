// The Send to menus, the batch dialog and Options > Download managers...,
// offscreen, with a recording command on a private PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "WindowFixture.h"
#include "core/base/Files.h"
#include "core/settings/DownloadManagerSettings.h"
#include "gui/dialogs/BatchSendForm.h"
#include "gui/dialogs/DownloadManagersForm.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/EndpointDispatch.h"
#include "support/ModalDriver.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// A window whose PATH holds only the test's scripts (so aria2c and uget-gtk
// are not found unless the test puts them there), with no session bus, and
// with the command templates stored before it starts.
class EndpointSendTest : public ::testing::Test {
 protected:
  WindowEnv env;
  TempDir bin, log;
  ScopedEnv home{"HOME", env.dir.path()};
  ScopedEnv path{"PATH", bin.path()};
  ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + env.dir.file("no-bus")};
  ScopedEnv logVar{"LOG", log.path()};

  void SetUp() override {
    env.prompts.allowUnscripted(true);
    // Records its arguments (with the shell's builtins only: PATH holds
    // nothing else); fails for a URL holding "bad".
    script("record",
           "case \"$*\" in *bad*) echo \"refused $3\" >&2; exit 4;; esac\n"
           "printf '%s|' \"$@\" >> \"$LOG/calls\"\necho >> \"$LOG/calls\"\n");
    DownloadManagerSettings s;
    s.CommandTemplates = {"record -O {dir}/{name} {url} {referer}"};
    s.Save();
  }
  void script(const std::string& name, const std::string& body) {
    const std::string file = bin.write(name, "#!/bin/sh\n" + body);
    ::chmod(file.c_str(), 0755);
  }
  static QStringList captions(QMenu* menu) {
    QStringList list;
    for (QAction* a : menu->actions())
      list << a->text() + (a->isEnabled() ? "" : " (off)");
    return list;
  }
  static QMenu* sendToMenu(TSifterlyForm& form, const char* name) {
    QMenu* menu = form.Action(name)->menu();
    emit menu->aboutToShow();
    return menu;
  }
};

}  // namespace

TEST_F(EndpointSendTest, SendToListsWhatIsFoundOrDefined) {
  auto form = env.open();
  EXPECT_EQ(captions(sendToMenu(*form, "miSendToEndpoint")),
            (QStringList{"record -O {dir}/{name} {url} {referer}... (off)"}));  // nothing selected
  addRows(*form, {"http://h/a.zip"});
  form->List().SelectAll();
  script("uget-gtk", "exit 0\n");
  script("aria2c", "exit 0\n");
  EXPECT_EQ(captions(sendToMenu(*form, "miSendToEndpoint2")),
            (QStringList{"aria2...", "uGet...", "record -O {dir}/{name} {url} {referer}..."}));
  form->pmListViewPopup();
  EXPECT_TRUE(form->Action("miSendToEndpoint2")->isEnabled());

  form->EndpointDispatch().Settings().CommandTemplates.clear();
  ::unlink(bin.file("uget-gtk").c_str());
  ::unlink(bin.file("aria2c").c_str());
  EXPECT_EQ(captions(sendToMenu(*form, "miSendToEndpoint")),
            (QStringList{"(none found: Options > Download managers...) (off)"}));
}

TEST_F(EndpointSendTest, TheBatchDialogSendsTheSelectedRowsAndTakesThemOut) {
  auto form = env.open();
  addRows(*form, {"http://h/a.zip", "http://h/bad.zip", "http://h/dir/c d.zip", "http://h/e.zip"});
  selectInView(*form, {0, 1, 2});
  // The page a link was found on goes with it (the first page noted counts).
  form->EndpointDispatch().NotePage("http://h/dir/c d.zip", "http://h/dir/");
  form->EndpointDispatch().NotePage("http://h/dir/c d.zip", "http://other/");
  const std::string dl = env.dir.file("dl");
  ModalDriver modal;
  modal.next([&](QWidget* w) {
    auto* d = qobject_cast<TBatchSendForm*>(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Send to record -O {dir}/{name} {url} {referer}");
    EXPECT_EQ(bytesOf(d->eFolder->text()), env.dir.path() + "/Downloads");
    EXPECT_TRUE(d->DeleteAfterSend->isChecked());
    QAbstractItemModel* names = d->lvNames->model();
    ASSERT_EQ(names->rowCount(), 3);
    EXPECT_EQ(names->index(2, 1).data().toString(), "c d.zip");
    EXPECT_TRUE(names->setData(names->index(0, 1), "sub/renamed.zip"));
    d->eFolder->setText(QString::fromStdString(dl));
    d->bSend->click();
    // One URL was refused: the dialog stays and says why.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(names->index(0, 2).data().toString(), "Taken");
    EXPECT_EQ(names->index(1, 2).data().toString(), "exit status 4: refused http://h/bad.zip");
    EXPECT_EQ(d->lProgress->text(), "2 of 3 taken");
    EXPECT_FALSE(d->bSend->isEnabled());
    EXPECT_EQ(d->bCancel->text(), "Close");
    d->bCancel->click();
  });
  form->Action("miSendToEndpoint")->menu()->aboutToShow();
  form->Action("miSendToEndpoint")->menu()->actions().at(0)->trigger();
  EXPECT_TRUE(modal.done());
  EXPECT_EQ(readFile(log.file("calls")), "-O|" + dl + "/sub/renamed.zip|http://h/a.zip||\n-O|" +
                                             dl + "/c d.zip|http://h/dir/c d.zip|http://h/dir/|\n");
  // The two taken rows left the list; the refused one and the unselected stay.
  EXPECT_EQ(form->List().Count(), 2u);
  EXPECT_TRUE(form->List().URLExists("http://h/bad.zip"));
  EXPECT_TRUE(form->List().URLExists("http://h/e.zip"));
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 2");

  // Without "Delete after send" every row stays; the box keeps its state.
  selectInView(*form, {1});
  modal.next([&](QWidget* w) {
    auto* d = qobject_cast<TBatchSendForm*>(w);
    ASSERT_TRUE(d);
    d->DeleteAfterSend->setChecked(false);
    d->bSend->click();  // every URL taken: the dialog closes itself
  });
  form->Action("miSendToEndpoint")->menu()->actions().at(0)->trigger();
  EXPECT_TRUE(modal.done());
  EXPECT_EQ(form->List().Count(), 2u);
  EXPECT_FALSE(form->EndpointDispatch().BatchSendForm()->DeleteAfterSend->isChecked());
}

TEST_F(EndpointSendTest, DownloadManagersDialogChecksAndKeepsTheSettings) {
  auto form = env.open();
  ModalDriver modal;
  modal.next([&](QWidget* w) {
    auto* d = qobject_cast<TDownloadManagersForm*>(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Download managers");
    EXPECT_EQ(d->eAria2Address->text(), "http://127.0.0.1:6800/jsonrpc");
    EXPECT_TRUE(d->cbAria2OwnInstance->isChecked());
    EXPECT_EQ(d->mCommands->toPlainText(), "record -O {dir}/{name} {url} {referer}");
    d->eAria2Address->setText("http://127.0.0.1:6801/jsonrpc");
    d->eAria2Secret->setText("tok");
    d->cbAria2OwnInstance->setChecked(false);
    d->eKGetFolder->setText("/srv/kget");
    d->mCommands->setPlainText("wget -P {dir} {url}\n\ncurl 'x {url}\n");
    d->accept();  // the unclosed quote keeps the dialog open
    EXPECT_TRUE(d->isVisible());
    d->mCommands->setPlainText("wget -P {dir} {url}\n  aria2c -d {dir} -i {list}  \n");
    d->accept();
  });
  form->Action("miDownloadManagers")->trigger();
  EXPECT_TRUE(modal.done());
  ASSERT_EQ(env.prompts.asked.size(), 1u);
  EXPECT_EQ(env.prompts.asked[0].message.text,
            "The command has an unclosed quote:\r\ncurl 'x {url}");
  const DownloadManagerSettings stored = DownloadManagerSettings::Load();
  EXPECT_EQ(stored.Aria2Address, "http://127.0.0.1:6801/jsonrpc");
  EXPECT_EQ(stored.Aria2Secret, "tok");
  EXPECT_FALSE(stored.Aria2OwnInstance);
  EXPECT_EQ(stored.KGetFolder, "/srv/kget");
  EXPECT_EQ(stored.CommandTemplates,
            (std::vector<std::string>{"wget -P {dir} {url}", "aria2c -d {dir} -i {list}"}));
}
