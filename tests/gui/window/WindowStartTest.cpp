// Start-up and end of the main window: settings, file type, command line,
// the command surface as it comes, placement and toolbar layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "core/base/Files.h"
#include "core/platform/FileTypeRegistration.h"
#include "core/settings/SettingsStore.h"
#include "gui/widgets/SpeedBar.h"
#include "gui/window/WindowFixture.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// The store starts empty, so every value comes from the defaults. NoManagerStart answers the
// questions about a missing download manager, which is why no prompt is recorded.
TEST(WindowStart, AnEmptyStoreGivesTheDefaultsAndTheExitWritesThemAll) {
  WindowEnv env;
  auto form = env.open();
  EXPECT_EQ(form->windowTitle(), "Sifterly");
  EXPECT_EQ(form->size(), QSize(717, 375));
  EXPECT_TRUE(form->Action("miIgnoreErrors")->isChecked());
  EXPECT_FALSE(form->Action("miDirFromURL")->isChecked());
  EXPECT_FALSE(form->Action("miGridLines")->isChecked());
  EXPECT_EQ(form->Sifterly.Labels(), THTMLImport::DefaultLabels());
  EXPECT_EQ(form->StatusPanel(0)->text(), "");
  EXPECT_EQ(form->StatusPanel(0)->width(), 100);
  EXPECT_TRUE(fileExists(FileTypeRegistration::desktopEntryPath(env.dir.file("data"))));
  EXPECT_TRUE(env.prompts.asked.empty());
  // Destroying the form is what writes the settings, so the key is read only after this reset.
  form.reset();

  auto regOwner = env.key();
  Registry& reg = *regOwner;
  for (const char* name :
       {"UseProxy", "DirFromURL", "Proxy", "ProxyPort", "IgnoreErrors", "Labels", "HarvexPath"})
    EXPECT_TRUE(reg.valueExists(name)) << name;
  // The proxy port is written as the string "80", while IgnoreErrors is written as the integer 1.
  EXPECT_EQ(reg.readString("ProxyPort"), "80");
  EXPECT_EQ(reg.readInteger("IgnoreErrors"), 1);
}

// A stored integer counts as on when its lowest byte is nonzero. Here 2 gives on, while 256 has a
// zero lowest byte and gives off.
TEST(WindowStart, AStoredOnValueReadsByItsLowestByteAndAClickWritesItBackOff) {
  WindowEnv env;
  env.key()->writeInteger("IgnoreErrors", 2);
  env.key()->writeInteger("DirFromURL", 256);
  env.key()->writeString("Labels", "A HREF");
  auto form = env.open();
  EXPECT_TRUE(form->Action("miIgnoreErrors")->isChecked());
  EXPECT_FALSE(form->Action("miDirFromURL")->isChecked());
  // A stored tag string with no line break loads as one label.
  EXPECT_EQ(form->Sifterly.Labels(), LineList{"A HREF"});
  form->Action("miIgnoreErrors")->trigger();
  EXPECT_FALSE(form->Action("miIgnoreErrors")->isChecked());
  // Triggering the checkable action flips both its check mark and the shared settings struct at
  // once.
  EXPECT_FALSE(settings().IgnoreErrors);
  form->Action("miDirFromURL")->trigger();
  EXPECT_TRUE(settings().DirFromURL);
  form.reset();
  EXPECT_EQ(env.key()->readInteger("IgnoreErrors"), 0);
  EXPECT_EQ(env.key()->readInteger("DirFromURL"), 1);
  // The label list is written back one line per label, each ended by CRLF.
  EXPECT_EQ(env.key()->readString("Labels"), "A HREF\r\n");
}

// Only the first argument is looked at, and its extension matches without regard to case. The
// second open passes the .sfy file second, so nothing is loaded.
TEST(WindowStart, TheFirstArgumentIsLoadedWhenItIsALinkListFileInAnyCase) {
  WindowEnv env;
  // The list file uses bare LF breaks and has no final break, and both of its links still count.
  const std::string sfy = env.dir.write("LINKS.SFY", "http://h/a.zip\nhttp://h/b.zip");
  const std::string other = env.dir.write("links.txt", "http://h/c.zip\r\n");
  auto form = env.open({sfy, other});
  EXPECT_EQ(form->List().Count(), 2u);
  // The title shows the file's name without its folder, while FileName keeps the full path.
  EXPECT_EQ(form->windowTitle(), "Sifterly [LINKS.SFY]");
  EXPECT_EQ(form->FileName(), sfy);
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 2");

  auto ignored = env.open({other, sfy});
  EXPECT_EQ(ignored->List().Count(), 0u);
  EXPECT_EQ(ignored->windowTitle(), "Sifterly");
}

TEST(WindowStart, AFailureInFormCreateIsShownAndSkipsTheRemainingSteps) {
  const struct {
    const char* what;
    // Each case damages the fresh environment before the window is made, so form creation hits
    // that one failure.
    std::function<void(WindowEnv&)> arrange;
    std::string message;  // the "{dir}" in it stands for the test's folder
  } cases[] = {
      {"wrong type", [](WindowEnv& e) { e.key()->writeInteger("Proxy", 1); },
       "Invalid data type for 'Proxy'"},
      {"registration",
       [](WindowEnv& e) {
         // The data folder's place is taken by a file.
         e.dir.write("data", "x");
       },
       "Failed to set data for '{dir}/data/mime/packages/sifterly.xml'"},
  };
  for (const auto& c : cases) {
    WindowEnv env;
    c.arrange(env);
    // One scripted OK answers the single error box that is expected.
    env.prompts.answerMessage(MsgAnswer::Ok);
    const std::string sfy = env.dir.write("links.sfy", "http://h/a.zip\r\n");
    auto form = env.open({sfy});
    std::string expected = c.message;
    if (auto at = expected.find("{dir}"); at != std::string::npos)
      expected.replace(at, 5, env.dir.path());
    EXPECT_EQ(env.prompts.messageTexts(), std::vector<std::string>{expected}) << c.what;
    EXPECT_EQ(env.prompts.asked[0].message.caption, "Sifterly");
    // A list count of zero shows that the failure ended start-up before the command-line argument
    // was loaded. The still-checked miIgnoreErrors shows the defaults stayed in force.
    EXPECT_EQ(form->List().Count(), 0u) << c.what;  // the command line was not reached
    EXPECT_TRUE(form->Action("miIgnoreErrors")->isChecked());
  }
}

// A missing list file is reported through the ordinary message box, and the title stays without a
// file name.
TEST(WindowStart, AListFileThatCannotBeReadIsShownInTheGeneralErrorBox) {
  WindowEnv env;
  env.prompts.answerMessage(MsgAnswer::Ok);
  const std::string missing = env.dir.file("gone.sfy");
  auto form = env.open({missing});
  EXPECT_EQ(env.prompts.messageTexts(),
            std::vector<std::string>{"Cannot open file " + missing + "."});
  EXPECT_EQ(form->windowTitle(), "Sifterly");
}

// Component name, caption, shortcut, enabled, visible, checkable and checked.
struct Item {
  const char* name;
  // A caption of "-" marks a separator row, for which only the name and the separator flag are
  // checked.
  const char* caption;
  const char* shortcut;
  // These defaults let table rows leave out the usual flags. The fields are positional, so a row
  // that ends "true, false" is enabled but hidden.
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

// Compares a menu's actions against the table in order, after first requiring the same count. A
// count mismatch stops the check, so later rows are not compared by index against the wrong
// action.
void expectItems(QMenu* menu, const std::vector<Item>& items, TSifterlyForm& form) {
  ASSERT_TRUE(menu);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()))
      << menu->objectName().toStdString();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    QAction* a = actions[static_cast<qsizetype>(i)];
    EXPECT_EQ(a->objectName(), it.name);
    if (std::string(it.caption) == "-") {
      EXPECT_TRUE(a->isSeparator()) << it.name;
      continue;
    }
    // The action in the menu must be the same object that the form hands out by name, not a copy.
    EXPECT_EQ(a, form.Action(it.name)) << it.name;
    EXPECT_EQ(a->text(), it.caption) << it.name;
    EXPECT_EQ(a->shortcut(), QKeySequence(it.shortcut)) << it.name;
    // A hidden action reads as disabled.
    EXPECT_EQ(a->isEnabled(), it.enabled && it.visible) << it.name;
    EXPECT_EQ(a->isVisible(), it.visible) << it.name;
    EXPECT_EQ(a->isChecked(), it.checked) << it.name;
  }
}

TEST(WindowStart, MenusPopupAndToolbarComeAsTheTablesList) {
  WindowEnv env;
  auto form = env.open();
  QList<QMenu*> menus;
  // Each top-level entry of the menu bar is taken by its submenu, in bar order.
  for (QAction* a : form->menuBar()->actions())
    menus << a->menu();
  ASSERT_EQ(menus.size(), 4);
  const char* titles[][2] = {
      {"File1", "&File"}, {"miURL", "&URL"}, {"miOptions", "&Options"}, {"miHelp", "&Help"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(menus[i]->objectName(), titles[i][0]);
    EXPECT_EQ(menus[i]->title(), titles[i][1]);
  }
  expectItems(menus[0],
              {{"Open1", "&Open...", "Ctrl+O"},
               {"miOpenAddress", "Open &address...", "Ctrl+L"},  // an extension's command
               {"miSave", "&Save", "Ctrl+S"},
               {"miSaveAs", "Save &as...", ""},
               {"miRestoreVersion", "Restore &earlier version...", ""},
               {"miRestoreSession", "Restore &last session", ""},
               {"miExportSelected", "&Export selected...", ""},  // an extension
               {"N1", "-", ""},
               {"Exit1", "E&xit", "Ctrl+X"}},
              *form);
  // The two send-to-manager actions start disabled, since the fixture's start finds no manager.
  expectItems(menus[1],
              {{"miSendToHarvex", "&Send to Harvex...", "", false},
               {"miSendToDuplon", "Send to &Duplon...", "", false},
               {"miSendToEndpoint", "Send &to", ""},
               {"N4", "-", ""},
               {"miUndo", "U&ndo", "Ctrl+Z", false},
               {"miRedo", "&Redo", "Ctrl+Shift+Z", false},
               {"Selectall1", "Select all", "Ctrl+A"},
               {"miCopyURL1", "Copy &URL", "Ctrl+C"},
               // extensions
               {"miCopySelectedURLs", "Copy selected URLs", "Ctrl+Shift+C"},
               {"miPasteURLs", "&Paste URLs", "Ctrl+Shift+V"},
               {"miFilter", "&Filter...", "Ctrl+F"},
               {"miDeleteURL", "&Delete URL", "Del"},
               {"Clearlist1", "&Clear all", ""},
               {"miGenerateSequence", "Generate sequence...", ""},
               {"N2", "-", ""},
               {"Viewinbrowser1", "&View in browser", "Ctrl+V"},
               {"miCreateShortcut2", "&Create shortcut...", ""},
               {"miCreateHTMLfile", "Create &HTML-file", ""}},
              *form);
  expectItems(menus[2],
              {{"miGridLines", "&Grid lines", ""},
               {"miIgnoreErrors", "Ignore &errors", "", true, true, true},
               {"miDirFromURL", "&Dir from URL", ""},
               {"N5", "-", ""},
               {"miLabels", "&Tags...", ""},
               {"miYourFavorite", "Your &favorite...", "", true, false},
               {"miDownloadManagers", "Download &managers...", ""},
               {"Customizetoolbar1", "Customize t&oolbar...", ""}},
              *form);
  expectItems(menus[3], {{"miAbout", "&About...", ""}}, *form);
  // The popup's send actions are enabled but hidden, so through expectItems they are expected to
  // read as disabled.
  expectItems(form->pmListView,
              {{"miSendToHarvex2", "Send to Harvex...", "", true, false},
               {"miSendToDuplon2", "Send to Duplon...", "", true, false},
               {"miSendToEndpoint2", "Send to", ""},
               {"miCopyURL", "Copy URL", ""},
               {"miViewInBrowser", "View in browser", ""},
               {"miCreateShortcut", "Create shortcut...", ""},
               {"N3", "-", ""},
               {"miDelete", "Delete", ""}},
              *form);
  // The menu, popup and toolbar actions for one manager carry the same data value: 1 for the first
  // manager and 2 for the second.
  for (const char* name : {"miSendToHarvex", "miSendToHarvex2", "bSendToHarvex"})
    EXPECT_EQ(form->Action(name)->data().toInt(), 1) << name;
  for (const char* name : {"miSendToDuplon", "miSendToDuplon2", "bSendToDuplon"})
    EXPECT_EQ(form->Action(name)->data().toInt(), 2) << name;

  SpeedBar* bar = form->SpeedBar_;
  // Only nine buttons are placed at first. The two send buttons exist in the table below but are
  // not in the starting order.
  EXPECT_EQ(bar->order(), (QStringList{"bImport", "bSave", "bCopyURL", "bDelete", "bTrash",
                                       "bGenerateSequence", "SpeedItem1", "bAbout", "bExit"}));
  const struct {
    const char* name;
    const char* section;
    const char* caption;
    const char* hint;
  } buttons[] = {
      {"bImport", "File", "Open...", "Open..."},
      {"bSave", "File", "Save", "Save"},
      {"bSendToHarvex", "URL", "Send to Harvex...", "Send to Harvex..."},
      {"bSendToDuplon", "URL", "Send to Duplon...", "Send to Duplon..."},
      {"bCopyURL", "URL", "Copy URL", "Copy URL"},
      {"bDelete", "URL", "Delete URL", "Delete URL"},
      {"bTrash", "URL", "Clear list", "Clear list"},
      {"bGenerateSequence", "File", "Generate Sequence", "Generate Sequence..."},
      {"SpeedItem1", "Options", "Show/hide grid lines", "Show/hide grid lines"},
      {"bAbout", "Help", "About", "About..."},
      {"bExit", "File", "Exit", "Exit"},
  };
  for (const auto& b : buttons) {
    const SpeedBar::Button* button = bar->find(b.name);
    ASSERT_TRUE(button) << b.name;
    EXPECT_EQ(button->section, b.section) << b.name;
    EXPECT_EQ(button->action->text(), b.caption) << b.name;
    EXPECT_EQ(button->action->toolTip(), b.hint) << b.name;
    // Each button is checked by its lookup entry, whether or not it is placed, and each must have
    // an icon.
    EXPECT_FALSE(button->action->icon().isNull()) << b.name;
  }
}

// Closing the window writes the normal rect and the toolbar order under two keys of their own.
TEST(WindowStart, PlacementAndToolbarLayoutComeBackAtTheNextStart) {
  WindowEnv env;
  {
    auto form = env.open();
    form->show();
    form->setGeometry(30, 40, 600, 300);
    form->SpeedBar_->setOrder({"bExit", "bSave"});
    form->close();
  }
  Registry reg(RegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.openKey("Software\\Tessaly\\Sifterly\\TSifterlyForm", false));
  EXPECT_EQ(reg.readString("NormPos"), "30,40,630,340");
  ASSERT_TRUE(reg.openKey("Software\\Tessaly\\Sifterly\\TSifterlyFormSpeedBar", false));
  // The count and each ButtonN value are stored as strings, and Button1 begins with the name of
  // the first placed button.
  EXPECT_EQ(reg.readString("Count"), "2");
  EXPECT_EQ(reg.readString("Button1"), "bExit,4,4");

  auto form = env.open();
  form->show();
  EXPECT_EQ(form->geometry(), QRect(30, 40, 600, 300));
  EXPECT_EQ(form->SpeedBar_->order(), (QStringList{"bExit", "bSave"}));

  // Another screen density: the window opens as it comes.
  form.reset();
  // The values are changed only after the reset, because destroying the form writes its own values
  // and would replace them.
  ASSERT_TRUE(reg.openKey("Software\\Tessaly\\Sifterly\\TSifterlyForm", false));
  reg.writeString("PixelsPerInch", "500");
  ASSERT_TRUE(reg.openKey("Software\\Tessaly\\Sifterly\\TSifterlyFormSpeedBar", false));
  reg.writeString("PixelsPerInch", "500");
  form = env.open();
  form->show();
  // With the stored density changed, both the placement and the toolbar layout are passed over.
  // The default size and all nine default buttons come back.
  EXPECT_EQ(form->size(), QSize(717, 375));
  EXPECT_EQ(form->SpeedBar_->order().size(), 9);
}

// FormShow is called directly after a geometry wider than the screen is set. For a 1920-pixel
// screen, x 50 and width 2020 would become x 0 and width 1920.
TEST(WindowStart, AWindowWiderThanTheScreenIsFittedToItsLeftEdge) {
  WindowEnv env;
  auto form = env.open();
  const int screenWidth = form->screen()->geometry().width();
  form->setGeometry(50, 60, screenWidth + 100, 375);
  form->FormShow();
  EXPECT_EQ(form->width(), screenWidth);
  EXPECT_EQ(form->x(), 0);
}

}  // namespace
