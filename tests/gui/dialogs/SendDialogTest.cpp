// The Harvex and Duplon send dialogs on their own: the walk through the URLs,
// the proposals, the checks, and what reaches the managers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/base/Files.h"
#include "core/handoff/DownloadManagers.h"
#include "gui/dialogs/DuplonSendForm.h"
#include "gui/dialogs/HarvexSendForm.h"
#include "gui/dialogs/SendFixture.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// The widget that Tab moves to from w.
const QWidget* nextTabStop(const QWidget* w) {
  // Walks the focus chain from the widget after w and returns the first one whose focus policy
  // includes Tab focus. The chain is circular, so reaching w again ends the walk.
  for (const QWidget* next = w->nextInFocusChain(); next != w; next = next->nextInFocusChain())
    if (next->focusPolicy() & Qt::TabFocus) return next;
  // No other widget in the chain accepts Tab focus, so Tab would stay on w itself.
  return w;
}

// Every Harvex test gets a registered, running Harvex, the program's Harvex path pointing at it,
// and HarvexLocalDir set to the sandbox's dl/ folder, where proposals are rooted. The form member
// is built when the fixture is constructed, which is before SetUp runs. The same form then serves
// every showing in a test.
class HarvexDialogTest : public SendTest {
 protected:
  void SetUp() override {
    SendTest::SetUp();
    // ASSERT inside SetUp stops the test here if Harvex cannot be registered or started, so no
    // later check runs without a manager.
    ASSERT_TRUE(sandbox.registerHarvex());
    ASSERT_TRUE(sandbox.startHarvex());
    settings().HarvexPath = sandbox.harvex();
    // The dialog reads HarvexLocalDir when it proposes a file name, so tests that change or clear
    // it do so before showing the form.
    HarvexLocalDir = sandbox.dir().file("dl/");
  }
  // Maps a bare name to its path under the same dl/ folder as HarvexLocalDir. For example,
  // dl("b.bin") is the proposal expected for a URL ending in b.bin.
  std::string dl(const std::string& name) const { return sandbox.dir().file("dl/" + name); }
  // One dialog object for all showings in a test: the checkbox state and the browsed folder left
  // by one walk are seen by the next.
  THarvexSendForm form;
};

TEST_F(HarvexDialogTest, ControlsCaptionsAndTabOrder) {
  EXPECT_EQ(form.windowTitle(), "Send URL to Harvex");
  EXPECT_EQ(form.Label1->text(), "&URL:");
  EXPECT_EQ(form.Label1->buddy(), form.eURL);
  EXPECT_EQ(form.Label2->objectName(), "Label2");
  EXPECT_EQ(form.Label2->text(), "&Local file name:");
  EXPECT_EQ(form.DeleteAfterSend->text(), "&Delete after send");
  EXPECT_TRUE(form.DeleteAfterSend->isChecked());
  EXPECT_EQ(form.bSend->text(), "&Send");
  EXPECT_TRUE(form.bSend->isDefault());
  EXPECT_EQ(form.bSendAll->text(), "Send &all");
  EXPECT_EQ(form.bSkip->text(), "S&kip");
  EXPECT_EQ(form.bCancel->text(), "Cancel");
  // The file name changes only through its browse button.
  EXPECT_TRUE(form.eFilename->edit()->isReadOnly());
  // The read-only field is painted with the form's Button colour as its Base colour, which sets it
  // apart from editable fields.
  EXPECT_EQ(form.eFilename->edit()->palette().color(QPalette::Base),
            form.palette().color(QPalette::Button));
  // The expected Tab order. Each neighbouring pair is checked, and i in the failure message names
  // the pair that broke.
  const QWidget* order[] = {form.eURL,
                            form.eFilename->edit(),
                            form.eFilename->button(),
                            form.DeleteAfterSend,
                            form.bSend,
                            form.bSendAll,
                            form.bSkip,
                            form.bCancel};
  for (std::size_t i = 1; i < std::size(order); ++i)
    EXPECT_EQ(nextTabStop(order[i - 1]), order[i]) << i;
}

// The same one-URL list is shown three times, once for each button, to check that each button ends
// the walk.
TEST_F(HarvexDialogTest, AOneURLListIsFinishedAtOnceBySendSkipOrSendAll) {
  // Names the button the scripted handler clicks in each round.
  enum { Send, Skip, SendAll };
  for (int button : {Send, Skip, SendAll}) {
    // Rebuilt every round, because ShowHarvexSend changes the vector in place.
    std::vector<std::string> urls{url("b.bin")};
    // The handler runs inside the modal loop once ShowHarvexSend opens the dialog.
    onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
      EXPECT_EQ(textOf(f.eFilename), dl("b.bin"));
      (button == Send ? f.bSend : button == Skip ? f.bSkip : f.bSendAll)->click();
      EXPECT_FALSE(f.isVisible());
    });
    // All three buttons end Accepted. Send and Send all leave the sent URL in the vector, while
    // Skip removes it, because Delete after send is checked by default.
    EXPECT_EQ(form.ShowHarvexSend(urls), QDialog::Accepted);
    EXPECT_EQ(urls,
              button == Skip ? std::vector<std::string>{} : std::vector<std::string>{url("b.bin")})
        << button;
  }
  // The trailing 2 is the number of log lines to wait for: one job from Send and one from Send
  // all, since Skip sent nothing.
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", url("b.bin"), 2).size(), 2u);
  EXPECT_EQ(readFile(dl("b.bin")), served("b.bin"));
  // No file dialog or message was asked for in any of the three walks.
  EXPECT_TRUE(prompts.asked.empty());
  // The walk that ended with Send left Skip and Cancel usable next time.
  EXPECT_TRUE(form.bSkip->isEnabled());
  EXPECT_TRUE(form.bCancel->isEnabled());
}

// Four URLs are skipped one by one, and each showing of the dialog is checked in turn.
TEST_F(HarvexDialogTest, TheWalkShowsEachURLWithItsProposalColourAndButtons) {
  // The dialog treats this string as an invalid URL.
  const std::string invalid = "news:comp.lang";
  std::vector<std::string> urls{url("dir/page.cgi/?q=1"), invalid, url("") + "#top",
                                url("a.bin") + "?x=\"1\""};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // FCount holds the size of the walk, and FCurrent is 1-based: it becomes 2 after the first
    // Skip.
    EXPECT_EQ(f.FCount, 4);
    // For dir/page.cgi/?q=1 the query and trailing slash do not reach the name, and only the last
    // segment, page.cgi, is proposed.
    EXPECT_EQ(textOf(f.eFilename), dl("page.cgi"));
    EXPECT_EQ(textColour(f.eURL), QColor(Qt::black));
    EXPECT_TRUE(f.bSend->isEnabled());
    // An inactive offscreen window may not take focus at all, so focus is only required when the
    // form is the active window.
    EXPECT_TRUE(f.eURL->hasFocus() || !f.isActiveWindow());
    f.bSkip->click();
    EXPECT_EQ(f.FCurrent, 2);
    EXPECT_EQ(textOf(f.eURL), invalid);
    // An invalid URL is drawn in InvalidColor and disables both sending buttons. Skip and Cancel
    // stay enabled so the walk can go on.
    EXPECT_EQ(textColour(f.eURL), TSendForm::InvalidColor());
    EXPECT_FALSE(f.bSend->isEnabled());
    EXPECT_FALSE(f.bSendAll->isEnabled());
    EXPECT_TRUE(f.bSkip->isEnabled());
    EXPECT_TRUE(f.bCancel->isEnabled());
    // Making the URL valid by hand enables Send; the proposal stays.
    const std::string proposal = textOf(f.eFilename);
    f.eURL->setText(toDisplay(url("b.bin")));
    EXPECT_EQ(textColour(f.eURL), QColor(Qt::black));
    EXPECT_TRUE(f.bSend->isEnabled());
    EXPECT_EQ(textOf(f.eFilename), proposal);
    f.bSkip->click();
    // A bare host URL with only a fragment gets a name built from host and port. For example, with
    // port 8080 the proposal is dl/127_0_0_1_8080.htm.
    EXPECT_EQ(textOf(f.eFilename), dl("127_0_0_1_" + std::to_string(server->port()) + ".htm"));
    f.bSkip->click();
    // The quoted query is dropped from the name, leaving a.bin.
    EXPECT_EQ(textOf(f.eFilename), dl("a.bin"));
    f.bSkip->click();
  });
  // Skipping everything still ends Accepted, with nothing left in the vector.
  EXPECT_EQ(form.ShowHarvexSend(urls), QDialog::Accepted);
  EXPECT_TRUE(urls.empty());
  // Every log line has an empty event, so Harvex received no job.
  for (const auto& line : sandbox.log("harvex"))
    EXPECT_EQ(line.event, "") << line.url;  // no job came
}

// Send all from the first URL sends all three, with a hand edit on the first and an invalid URL in
// the middle.
TEST_F(HarvexDialogTest, SendAllSendsEveryRemainingURLInvalidOnesTooOnlyTheFirstAsEdited) {
  // A single slash after the scheme; the dialog treats this URL as invalid, yet Send all still
  // passes it on.
  const std::string invalid = "http:/nohost/c.bin";
  std::vector<std::string> urls{url("a.bin"), invalid, url("b.bin")};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // The first URL is edited; its proposal and its entry stay as listed.
    f.eURL->setText(toDisplay(url("dir/c.bin")));
    f.bSendAll->click();
    // FSendingAll marks the run, and FCurrent has reached the last of the three URLs.
    EXPECT_TRUE(f.FSendingAll);
    EXPECT_EQ(f.FCurrent, 3);
    EXPECT_TRUE(f.bSend->isEnabled());  // given back when the run ends
  });
  EXPECT_EQ(form.ShowHarvexSend(urls), QDialog::Accepted);
  // The refused invalid URL left the vector. a.bin stays as listed even though dir/c.bin was the
  // URL fetched.
  EXPECT_EQ(urls, (std::vector<std::string>{url("a.bin"), url("b.bin")}));
  auto c = sandbox.waitForLog("harvex", "done", url("dir/c.bin"));
  ASSERT_EQ(c.size(), 1u);
  // The edited URL was saved under the first entry's proposal, a.bin.
  EXPECT_EQ(c[0].file, dl("a.bin"));
  EXPECT_EQ(readFile(dl("a.bin")), served("dir/c.bin"));
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", url("b.bin")).size(), 1u);
  EXPECT_EQ(readFile(dl("b.bin")), served("b.bin"));
  // Harvex turned the invalid one down; its entry went, silently by default
  // and here (errors shown) with Harvex's reason.
  EXPECT_EQ(sandbox.waitForLog("harvex", "refused", invalid).size(), 1u);
  ASSERT_EQ(prompts.messageTexts().size(), 1u);
  // rfind with position 0 only matches at the start, so this is a prefix test.
  EXPECT_EQ(prompts.messageTexts()[0].rfind("Harvex Error: ", 0), 0u);
}

// With no local folder the proposal is empty, and Send stays enabled.
TEST_F(HarvexDialogTest, WithoutAFolderHarvexGetsOnlyTheURL) {
  HarvexLocalDir.clear();
  std::vector<std::string> urls{url("b.bin")};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    EXPECT_EQ(textOf(f.eFilename), "");
    EXPECT_TRUE(f.bSend->isEnabled());
    f.bSend->click();
  });
  form.ShowHarvexSend(urls);
  auto b = sandbox.waitForLog("harvex", "done", url("b.bin"));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].file, harvexDefault() + "b.bin");  // Harvex's own choice
}

// Deep folder names make the proposal long, to check that the field grows to fit it.
TEST_F(HarvexDialogTest, ALongLocalFileNameIsShownWhole) {
  // Longer than the field was, shorter than the offscreen screen allows.
  HarvexLocalDir =
      sandbox.dir().file("dl/" + std::string(18, 'f') + "/" + std::string(18, 'g') + "/");
  std::vector<std::string> urls{url("b.bin")};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // Lets pending layout events run before the field's width is measured.
    QApplication::processEvents();
    const QLineEdit* edit = f.eFilename->edit();
    // The field must be at least as wide, in pixels, as its whole text.
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()));
    f.bSkip->click();
  });
  form.ShowHarvexSend(urls);
}

// With DirFromURL the proposal gains the host folder and the URL's path. Sending creates those
// folders.
TEST_F(HarvexDialogTest, DirFromURLProposesTheURLsFoldersAndSendingMakesThem) {
  settings().DirFromURL = true;
  std::vector<std::string> urls{url("dir/c.bin")};
  // For example, with port 8080 this is dl/127_0_0_1_8080/dir/c.bin.
  const std::string expected = dl(hostFolder() + "/dir/c.bin");
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    EXPECT_EQ(textOf(f.eFilename), expected);
    // The folder does not exist while the proposal is only shown. Send creates it before Harvex
    // gets the job.
    EXPECT_FALSE(directoryExists(dl(hostFolder())));
    f.bSend->click();
    EXPECT_TRUE(directoryExists(dl(hostFolder() + "/dir")));
  });
  form.ShowHarvexSend(urls);
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", url("dir/c.bin")).size(), 1u);
  EXPECT_EQ(readFile(expected), served("dir/c.bin"));
}

TEST_F(HarvexDialogTest, CancelAfterTwoSendsKeepsJustThoseTwo) {
  std::vector<std::string> urls{url("a.bin"), url("b.bin"), url("dir/c.bin"), url("x.bin")};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    f.bSend->click();
    f.bSend->click();
    // Two Sends moved the walk to the third URL.
    EXPECT_EQ(f.FCurrent, 3);
    f.bCancel->click();
  });
  // Cancel returns Rejected. Only the two URLs already sent stay, and those never reached are
  // removed.
  EXPECT_EQ(form.ShowHarvexSend(urls), QDialog::Rejected);
  EXPECT_EQ(urls, (std::vector<std::string>{url("a.bin"), url("b.bin")}));
  // Escape and the close box cancel the same way.
  for (auto close : {+[](QDialog& d) { d.reject(); }, +[](QDialog& d) { d.close(); }}) {
    // Each round sends a.bin and then closes the dialog, so b.bin, never reached, leaves the
    // vector.
    urls = {url("a.bin"), url("b.bin")};
    onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
      f.bSend->click();
      close(f);
    });
    EXPECT_EQ(form.ShowHarvexSend(urls), QDialog::Rejected);
    EXPECT_EQ(urls, std::vector<std::string>{url("a.bin")});
  }
  // a.bin was sent once in the first walk and once in each of the two close rounds, making three
  // jobs.
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", url("a.bin"), 3).size(), 3u);
}

TEST_F(HarvexDialogTest, DeleteAfterSendUncheckedSendsButKeepsTheRowAndIsKept) {
  std::vector<std::string> urls{url("a.bin"), url("b.bin")};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // Unchecked before Send all, so nothing sent stays in the vector.
    f.DeleteAfterSend->setChecked(false);
    f.bSendAll->click();
  });
  form.ShowHarvexSend(urls);
  EXPECT_TRUE(urls.empty());
  urls = {url("b.bin")};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // The checkbox keeps its state on the next showing, while the walk state (FSendingAll,
    // FCurrent) starts over.
    EXPECT_FALSE(f.DeleteAfterSend->isChecked());
    EXPECT_FALSE(f.FSendingAll);
    EXPECT_EQ(f.FCurrent, 1);
    f.bCancel->click();
  });
  form.ShowHarvexSend(urls);
  // b.bin was sent once, by the first showing's Send all. The cancelled showing sent nothing.
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", url("b.bin")).size(), 1u);
}

// A browsed file sets a folder that roots this proposal and every later one, across showings too.
TEST_F(HarvexDialogTest, TheBrowsedFolderHoldsForLaterProposals) {
  settings().DirFromURL = true;
  std::vector<std::string> urls{url("a.bin"), url("b.bin"), url("dir/c.bin")};
  const std::string picked = sandbox.dir().file("picked/");
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // Cancelled: nothing changes.
    prompts.answerFile(std::nullopt);
    const std::string before = textOf(f.eFilename);
    f.eFilename->button()->click();
    EXPECT_EQ(textOf(f.eFilename), before);
    // A name with quotes, which Harvex's item cannot carry.
    prompts.answerFile(picked + "my\"name.bin");
    f.eFilename->button()->click();
    // The quote is dropped from the name. The picked folder becomes the root, and DirFromURL still
    // adds the host folder below it.
    EXPECT_EQ(textOf(f.eFilename), picked + hostFolder() + "/myname.bin");
    // HarvexFolder is the shared value the next proposals use. The fixture clears it in SetUp.
    EXPECT_EQ(HarvexFolder, picked);
    f.bSend->click();
    // The next URL is proposed below the picked folder as well.
    EXPECT_EQ(textOf(f.eFilename), picked + hostFolder() + "/b.bin");
    f.bSkip->click();
    EXPECT_EQ(textOf(f.eFilename), picked + hostFolder() + "/dir/c.bin");
    f.bCancel->click();
  });
  form.ShowHarvexSend(urls);
  // Both browses count, the cancelled one included. The first browse's request is checked here.
  ASSERT_EQ(prompts.asked.size(), 2u);
  const FileDialogSpec& request = prompts.asked[0].file;
  EXPECT_EQ(prompts.asked[0].kind, ScriptedPrompts::Kind::OpenFile);
  EXPECT_EQ(request.title, "Files list");
  EXPECT_EQ(request.filter, "All files (*.*)|*.*");
  EXPECT_TRUE(request.overwritePrompt);
  EXPECT_TRUE(request.hideReadOnly);
  EXPECT_EQ(request.fileName, "a.bin");  // only the last component
  auto a = sandbox.waitForLog("harvex", "done", url("a.bin"));
  ASSERT_EQ(a.size(), 1u);
  // a.bin was saved under the browsed name, not under its own.
  EXPECT_EQ(a[0].file, picked + hostFolder() + "/myname.bin");
  EXPECT_EQ(readFile(a[0].file), served("a.bin"));

  // The next showing proposes below the picked folder too.
  urls = {url("b.bin")};
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // HarvexFolder outlives the walk, so a new showing still proposes below it.
    EXPECT_EQ(textOf(f.eFilename), picked + hostFolder() + "/b.bin");
    f.bCancel->click();
  });
  form.ShowHarvexSend(urls);
}

// Duplon tests register Duplon in the sandbox and require FindDuplon to succeed before any dialog
// is shown.
class DuplonDialogTest : public SendTest {
 protected:
  void SetUp() override {
    SendTest::SetUp();
    ASSERT_TRUE(sandbox.registerDuplon());
    ASSERT_TRUE(FindDuplon());
  }
  TDuplonSendForm form;
};

TEST_F(DuplonDialogTest, TheInformationGoesWithEveryURLAndAnEmptyNameLetsDuplonChoose) {
  EXPECT_EQ(form.windowTitle(), "Send URL to Duplon");
  EXPECT_EQ(form.Label3->text(), "&Local file name:");
  EXPECT_EQ(form.Label2->text(), "&Information:");
  // In this dialog the information field sits between the browse button and the checkbox in Tab
  // order.
  EXPECT_EQ(nextTabStop(form.eFilename->button()), form.eInfo);
  EXPECT_EQ(nextTabStop(form.eInfo), form.DeleteAfterSend);
  // Unlike Harvex's field, the Duplon file name can be typed.
  EXPECT_FALSE(form.eFilename->edit()->isReadOnly());

  std::vector<std::string> urls{url("a.bin"), url("b.bin"), url("dir/c.bin")};
  onDialog<TDuplonSendForm>([&](TDuplonSendForm& f) {
    // Proposals are rooted at the Duplon default folder under the sandbox's downloads.
    EXPECT_EQ(textOf(f.eFilename), duplonDefault() + "a.bin");
    f.eInfo->setText("first batch");
    // A name that ends in a folder separator names no file.
    f.eFilename->setText(toDisplay(duplonDefault()));
    EXPECT_FALSE(f.bSend->isEnabled());
    EXPECT_FALSE(f.bSendAll->isEnabled());
    // An empty name counts as valid again and enables Send.
    f.eFilename->setText("");
    EXPECT_TRUE(f.bSend->isEnabled());
    f.bSend->click();
    // The information stays for the next URL, while the name is proposed anew.
    EXPECT_EQ(textOf(f.eInfo), "first batch");
    EXPECT_EQ(textOf(f.eFilename), duplonDefault() + "b.bin");
    f.bSendAll->click();
  });
  EXPECT_EQ(form.ShowDuplonSend(urls), QDialog::Accepted);
  // All three were sent with Delete after send checked, so all stay.
  EXPECT_EQ(urls, (std::vector<std::string>{url("a.bin"), url("b.bin"), url("dir/c.bin")}));
  for (const char* file : {"a.bin", "b.bin", "dir/c.bin"}) {
    // Each URL reached Duplon with the same information as its detail.
    auto queued = sandbox.waitForLog("duplon", "queued", url(file));
    ASSERT_EQ(queued.size(), 1u) << file;
    EXPECT_EQ(queued[0].detail, "first batch") << file;
    EXPECT_EQ(sandbox.waitForLog("duplon", "done", url(file)).size(), 1u) << file;
  }
  // dir/c.bin went to its proposal, and a.bin, sent with an empty name, landed where Duplon chose.
  EXPECT_EQ(readFile(duplonDefault() + "c.bin"), served("dir/c.bin"));
  EXPECT_EQ(readFile(duplonDefault() + "a.bin"), served("a.bin"));

  // The next showing keeps the information.
  urls = {url("b.bin")};
  onDialog<TDuplonSendForm>([&](TDuplonSendForm& f) {
    // The information field is kept on a later showing of the same form.
    EXPECT_EQ(textOf(f.eInfo), "first batch");
    f.bSkip->click();
  });
  form.ShowDuplonSend(urls);
  EXPECT_TRUE(urls.empty());
}

// Unlike Harvex, a browsed name in Duplon sets no folder for later proposals.
TEST_F(DuplonDialogTest, ABrowsedNameChangesOnlyThisURL) {
  settings().DirFromURL = true;
  std::vector<std::string> urls{url("a.bin"), url("b.bin")};
  const std::string mine = sandbox.dir().file("mine/x.bin");
  onDialog<TDuplonSendForm>([&](TDuplonSendForm& f) {
    // With DirFromURL the host folder is added below the Duplon default folder.
    EXPECT_EQ(textOf(f.eFilename), duplonDefault() + hostFolder() + "/a.bin");
    prompts.answerFile(mine);
    f.eFilename->button()->click();
    EXPECT_EQ(textOf(f.eFilename), mine);
    f.bSend->click();
    // b.bin is proposed from the default root again, untouched by the browse.
    EXPECT_EQ(textOf(f.eFilename), duplonDefault() + hostFolder() + "/b.bin");
    f.bCancel->click();
  });
  form.ShowDuplonSend(urls);
  // a.bin was sent and stays; b.bin, cancelled, leaves the vector.
  EXPECT_EQ(urls, std::vector<std::string>{url("a.bin")});
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].file.fileName, "a.bin");
  EXPECT_EQ(prompts.asked[0].file.title, "Files list");
  auto a = sandbox.waitForLog("duplon", "done", url("a.bin"));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].file, mine);
  EXPECT_EQ(readFile(mine), served("a.bin"));
}

// Builds its own environment without the fixture, so Duplon is never registered and every send
// fails.
TEST(DuplonDialogUnregistered, EverySendFailsAndNothingComesBack) {
  ManagerSandbox sandbox;
  ScriptedPrompts prompts;
  prompts.allowUnscripted(true);
  settings() = Settings();
  // With errors not ignored, each failed send shows a message.
  settings().IgnoreErrors = false;
  ResetDownloadManagers();
  // Paired with CoUninitialize below. The inner block destroys the form and driver first.
  CoInitialize();
  {
    ModalDriver modal;
    TDuplonSendForm form;
    // Port 9 on the loopback host; these URLs are never fetched here because every send fails
    // first.
    std::vector<std::string> urls{"http://127.0.0.1:9/a.bin", "http://127.0.0.1:9/b.bin"};
    // Schedules the click directly through the driver, since no fixture provides onDialog.
    modal.next([](QWidget* w) { qobject_cast<TDuplonSendForm*>(w)->bSendAll->click(); });
    form.ShowDuplonSend(urls);
    // Every send failed, so no URL stays in the vector.
    EXPECT_TRUE(urls.empty());
  }
  CoUninitialize();
  const std::string notRegistered =
      "IDuplon.dll not registered!\r\nPlease register it using \"regsvr32.exe iduplon.dll\"";
  // One identical message per URL, two in all.
  EXPECT_EQ(prompts.messageTexts(), (std::vector<std::string>{notRegistered, notRegistered}));
}

}  // namespace
