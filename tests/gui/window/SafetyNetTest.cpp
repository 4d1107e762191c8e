// The window's safety net for the list: Undo and Redo of its commands, the
// versions a save replaced, and the last session.
#include <gtest/gtest.h>

#include <signal.h>

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include "core/list/LastSession.h"
#include "core/list/VersionStore.h"
#include "gui/dialogs/VersionsForm.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/FilterBar.h"
#include "gui/window/OpenFixture.h"
#include "gui/window/SessionKeeper.h"
#include "support/ModalDriver.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

const std::vector<std::string> kThree = {"http://a/1.zip", "http://b/2.zip", "http://c/3.zip"};

std::string count(TSifterlyForm& form) {
  return bytesOf(form.StatusPanel(0)->text());
}

TEST(SafetyNet, UndoAndRedoTakeBackEachCommandOfTheWindow) {
  OpenEnv env;
  auto form = env.open();
  QAction* undo = form->Action("miUndo");
  QAction* redo = form->Action("miRedo");
  EXPECT_EQ(undo->text(), "U&ndo");
  EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(redo->shortcut(), QKeySequence("Ctrl+Shift+Z"));
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  {
    LinkList::Batch batch(form->List());
    addRows(*form, kThree);
  }
  selectInView(*form, {0, 2});
  form->Action("miDeleteURL")->trigger();
  EXPECT_EQ(allURLs(form->List()), std::vector<std::string>{"http://b/2.zip"});
  EXPECT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(allURLs(form->List()), kThree);
  EXPECT_EQ(count(*form), "Count: 3");
  EXPECT_TRUE(redo->isEnabled());
  // The rows come back selected, in the view too.
  EXPECT_EQ(form->ListView()->selectionModel()->selectedRows().size(), 2);

  env.prompts.answerMessage(MsgAnswer::Yes);
  form->Action("Clearlist1")->trigger();
  EXPECT_EQ(form->List().Count(), 0u);
  EXPECT_FALSE(redo->isEnabled());  // a new change: nothing left to redo

  // An Open with "Clear previous" (the initial state) replaces the rows;
  // Undo brings back the ones it cleared.
  const std::string page = env.dir.write("page.htm", "<a href=\"x.htm\">x</a>");
  ModalDriver modal;
  undo->trigger();
  ASSERT_EQ(form->List().Count(), 3u);
  chooseLocal(modal, page, "http://h/d/");
  form->Action("Open1")->trigger();
  ASSERT_TRUE(modal.done());
  EXPECT_EQ(allURLs(form->List()), std::vector<std::string>{"http://h/d/x.htm"});
  undo->trigger();
  EXPECT_EQ(allURLs(form->List()), kThree);
  redo->trigger();
  EXPECT_EQ(allURLs(form->List()), std::vector<std::string>{"http://h/d/x.htm"});
  EXPECT_EQ(count(*form), "Count: 1");
}

TEST(SafetyNet, UndoUnderAFilterShowsTheRowsThatComeBack) {
  WindowEnv env;
  auto form = env.open();
  const std::vector<std::string> five = {"http://a/1.zip", "http://b/2.png", "http://c/3.zip",
                                         "http://d/4.htm", "http://e/5.zip"};
  addRows(*form, five);
  form->Action("miFilter")->trigger();
  auto* bar = form->findChild<FilterBar*>("FilterBar");
  ASSERT_TRUE(bar);
  bar->Field()->setText("zip");
  form->Action("Selectall1")->trigger();
  form->Action("miDeleteURL")->trigger();
  ASSERT_EQ(form->List().Count(), 2u);
  form->Action("miUndo")->trigger();
  EXPECT_EQ(allURLs(form->List()), five);
  std::vector<std::string> shown;
  QAbstractItemModel* model = form->ListView()->model();
  for (int r = 0; r < model->rowCount(); ++r)
    shown.push_back(form->List().GetURL(form->ListView()->shown().ListIndex(r)));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"http://a/1.zip", "http://c/3.zip", "http://e/5.zip"}));
}

TEST(SafetyNet, CtrlZInTheWindowUndoes) {
  WindowEnv env;
  auto form = env.open();
  WindowEnv::activate(*form);
  addRows(*form, kThree);
  selectInView(*form, {1});
  QTest::keyClick(form->ListView(), Qt::Key_Delete);
  ASSERT_EQ(form->List().Count(), 2u);
  QTest::keyClick(form->ListView(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(allURLs(form->List()), kThree);
  QTest::keyClick(form->ListView(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->List().Count(), 2u);
}

TEST(SafetyNet, ASaveKeepsTheFileItReplacesAndRestoreOpensIt) {
  WindowEnv env;
  auto form = env.open();
  const std::string path = env.dir.file("links.sfy");
  addRows(*form, kThree);
  env.prompts.answerFile(path);
  form->Action("miSaveAs")->trigger();
  // The list emptied and saved over its file: the three rows are kept.
  env.prompts.answerMessage(MsgAnswer::Yes);
  form->Action("Clearlist1")->trigger();
  form->Action("miSave")->trigger();
  ASSERT_EQ(readFile(path), "");
  std::vector<KeptVersion> kept = form->Versions().List();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].path.rfind(env.dir.file("state/sifterly/versions/"), 0), 0u);

  // A new start, with another file open: Restore earlier version lists it
  // and opens the one chosen, as the content of its own file.
  form.reset();
  form = env.open();
  addRows(*form, {"http://other/"});
  ModalDriver modal;
  modal.next([&](QWidget* w) {
    auto* d = qobject_cast<TVersionsForm*>(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Restore earlier version");
    ASSERT_EQ(d->lvVersions->topLevelItemCount(), 1);
    QTreeWidgetItem* item = d->lvVersions->topLevelItem(0);
    EXPECT_EQ(item->text(0), "links.sfy");
    EXPECT_EQ(item->text(2), "3");
    d->bOpen->click();
  });
  form->Action("miRestoreVersion")->trigger();
  ASSERT_TRUE(modal.done());
  EXPECT_EQ(allURLs(form->List()), kThree);
  EXPECT_EQ(form->FileName(), path);
  EXPECT_EQ(bytesOf(form->windowTitle()), "Sifterly [links.sfy]");
  EXPECT_EQ(count(*form), "Count: 3");
  form->Action("miUndo")->trigger();
  EXPECT_EQ(allURLs(form->List()), std::vector<std::string>{"http://other/"});

  // Cancel changes nothing.
  modal.reject();
  form->Action("miRestoreVersion")->trigger();
  EXPECT_EQ(allURLs(form->List()), std::vector<std::string>{"http://other/"});
}

TEST(SafetyNet, TheRowsAtExitComeBackAsTheLastSession) {
  WindowEnv env;
  const std::string listFile = env.dir.write("links.sfy", "http://a/1.zip\r\n");
  auto form = env.open({listFile});
  addRows(*form, {"http://b/2.zip", "http://c/3.zip"});
  form.reset();  // the exit
  EXPECT_EQ(readFile(env.dir.file("state/sifterly/last-session.sfy")),
            "http://a/1.zip\r\nhttp://b/2.zip\r\nhttp://c/3.zip\r\n");

  form = env.open();
  addRows(*form, {"http://new/"});
  form->Action("miRestoreSession")->trigger();
  EXPECT_EQ(allURLs(form->List()), kThree);
  // The rows are no file's: Save asks where to write them.
  EXPECT_EQ(form->FileName(), "");
  EXPECT_EQ(bytesOf(form->windowTitle()), "Sifterly");
  form->Action("miUndo")->trigger();
  EXPECT_EQ(allURLs(form->List()), std::vector<std::string>{"http://new/"});
}

TEST(SafetyNet, WhileTheRowsChangeTheSessionIsWrittenSoonThenAtMostOncePerMinute) {
  WindowEnv env;
  auto form = env.open();
  SessionKeeper& keeper = form->SessionKeeping();
  std::vector<std::size_t> written;
  QObject::connect(&keeper, &SessionKeeper::written,
                   [&](std::size_t rows) { written.push_back(rows); });
  const std::string session = form->Session().Path();

  // The first change is written after a moment.
  addRows(*form, {"http://a/"});
  QTRY_COMPARE_WITH_TIMEOUT(written.size(), std::size_t{1}, 5000);
  EXPECT_EQ(readFile(session), "http://a/\r\n");
  // Later ones wait for the minute (or the exit) and then go together.
  addRows(*form, {"http://b/"});
  addRows(*form, {"http://c/"});
  QTest::qWait(100);
  EXPECT_EQ(written.size(), 1u);
  EXPECT_TRUE(keeper.Pending());
  keeper.Flush();
  EXPECT_EQ(written, (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(readFile(session), "http://a/\r\nhttp://b/\r\nhttp://c/\r\n");
  EXPECT_FALSE(keeper.Pending());
}

TEST(SafetyNet, AProgramKilledDuringAChangeFindsItsLastSessionWhenStartedAgain) {
  WindowEnv env;
  QProcess child;
  child.setProgram(SIFTERLY_SESSION_CHILD);
  child.setArguments({"20"});  // a session write at most every 20 ms
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start();
  ASSERT_TRUE(child.waitForStarted(5000));

  std::vector<std::size_t> wrote;
  std::size_t rows = 0;
  QByteArray out;
  auto readLines = [&] {
    out += child.readAllStandardOutput();
    for (qsizetype nl; (nl = out.indexOf('\n')) >= 0; out.remove(0, nl + 1)) {
      const QList<QByteArray> words = out.left(nl).split(' ');
      if (words.size() != 2) continue;
      if (words[0] == "wrote") wrote.push_back(words[1].toULongLong());
      if (words[0] == "rows") rows = words[1].toULongLong();
    }
  };
  QElapsedTimer waited;
  waited.start();
  while (wrote.size() < 3 && waited.elapsed() < 30000 && child.state() == QProcess::Running) {
    child.waitForReadyRead(100);
    readLines();
  }
  ASSERT_GE(wrote.size(), 3u) << "the child wrote no sessions";
  // Killed in the middle of whatever it does: most of its time goes to
  // adding rows and writing the session.
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished(10000));
  readLines();
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  // The session on disk is whole: a state the child had, no older than its
  // last write that it reported.
  const std::string text = readFile(env.dir.file("state/sifterly/last-session.sfy"));
  std::size_t lines = 0;
  for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
    ++lines;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(lines % 500, 0u);
  EXPECT_GE(lines, wrote.back());
  EXPECT_LE(lines, rows + 500);

  auto form = env.open();
  form->Action("miRestoreSession")->trigger();
  EXPECT_EQ(form->List().Count(), lines);
  EXPECT_NE(form->List().FindURL("http://h0/0/0.zip"), nullptr);
}

}  // namespace
