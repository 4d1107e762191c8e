// The command surface of the main window: main menu, the list's popup menu
// and the toolbar, with their component names, captions, shortcuts, initial
// states and handlers.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

#include "gui/widgets/ManagerPictures.h"
#include "gui/widgets/SpeedBar.h"
#include "gui/widgets/TextConversion.h"
#include "gui/widgets/ToolIcons.h"
#include "gui/window/EndpointDispatch.h"
#include "gui/window/ListCommands.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"

namespace sifterly {

// Finds an action by object name among the window's direct children only, which is where every
// Make function here puts them; callers dereference the result, so a name must be made before it
// is looked up.
QAction* TSifterlyForm::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// A null handler leaves triggered unconnected, which MakeSendAction relies on to attach its own; a
// given handler runs inside Command, and an empty shortcut leaves the action with none.
QAction* TSifterlyForm::MakeAction(const char* name, const QString& caption,
                                   void (TSifterlyForm::*handler)(), const QKeySequence& shortcut) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (handler)
    connect(action, &QAction::triggered, this,
            [this, handler] { Command([&] { (this->*handler)(); }); });
  return action;
}

// The tag, 1 for Harvex and 2 for Duplon in the menus built here, is kept as the action's data and
// handed to miSendTo on each trigger.
QAction* TSifterlyForm::MakeSendAction(const char* name, const QString& caption, int tag) {
  QAction* action = MakeAction(name, caption, nullptr);
  action->setData(tag);
  connect(action, &QAction::triggered, this, [this, tag] { miSendTo(tag); });
  return action;
}

QAction* TSifterlyForm::MakeEndpointMenu(const char* name, const QString& caption) {
  // The action is the window's own, like every other command, and carries
  // the submenu, which is filled anew each time it opens.
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  auto* menu = new QMenu(this);
  // The submenu is named after its action, so miSendToEndpoint carries miSendToEndpointMenu and
  // the popup's miSendToEndpoint2 carries miSendToEndpoint2Menu.
  menu->setObjectName(QString::fromLatin1(name) + "Menu");
  connect(menu, &QMenu::aboutToShow, this,
          [this, menu] { Command([&] { FEndpointDispatch->FillSendToMenu(menu); }); });
  action->setMenu(menu);
  return action;
}

// Enables the main menu's send items and offers the toolbar buttons according to which managers
// are available; the popup's send items are left to ShowFavorite and pmListViewPopup.
void TSifterlyForm::ShowSendCommands(bool harvex, bool duplon) {
  // BuildMenus creates this item hidden, and this is where it becomes visible.
  Action("miYourFavorite")->setVisible(true);
  SpeedBar_->offerButton("bSendToHarvex", harvex);
  SpeedBar_->offerButton("bSendToDuplon", duplon);
  Action("miSendToHarvex")->setEnabled(harvex);
  Action("miSendToDuplon")->setEnabled(duplon);
}

void TSifterlyForm::ShowFavorite(int favorite, const std::string& listHint) {
  // Enter in the list goes to the favourite's menu item. The keypad's Enter
  // comes first, so that the menu names the key "Enter".
  QAction* mine = Action(favorite == 1 ? "miSendToHarvex" : "miSendToDuplon");
  QAction* other = Action(favorite == 1 ? "miSendToDuplon" : "miSendToHarvex");
  mine->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
  // The other item loses the keys so that Enter is never bound to both, which Qt would treat as an
  // ambiguous shortcut and fire neither.
  other->setShortcuts({});
  ListView_->setToolTip(toDisplay(listHint));
  Action("miSendToHarvex2")->setVisible(favorite == 1);
  Action("miSendToDuplon2")->setVisible(favorite == 2);
}

// Builds the four menus in menu-bar order; FListCommands must already exist, since its actions are
// added here.
void TSifterlyForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  using F = TSifterlyForm;

  QMenu* file = bar->addMenu("&File");
  file->setObjectName("File1");
  file->addAction(MakeAction("Open1", "&Open...", &F::ImportHTML, QKeySequence("Ctrl+O")));
  file->addAction(
      MakeAction("miOpenAddress", "Open &address...", &F::ImportAddress, QKeySequence("Ctrl+L")));
  file->addAction(MakeAction("miSave", "&Save", &F::miSaveClick, QKeySequence("Ctrl+S")));
  file->addAction(MakeAction("miSaveAs", "Save &as...", &F::miSaveAsClick));
  file->addAction(
      MakeAction("miRestoreVersion", "Restore &earlier version...", &F::miRestoreVersionClick));
  file->addAction(
      MakeAction("miRestoreSession", "Restore &last session", &F::miRestoreSessionClick));
  file->addAction(FListCommands->ExportAction());
  file->addSeparator()->setObjectName("N1");
  file->addAction(MakeAction("Exit1", "E&xit", &F::CloseApp, QKeySequence("Ctrl+X")));

  QMenu* url = bar->addMenu("&URL");
  url->setObjectName("miURL");
  url->addAction(MakeSendAction("miSendToHarvex", "&Send to Harvex...", 1));
  url->addAction(MakeSendAction("miSendToDuplon", "Send to &Duplon...", 2));
  // Both send items start disabled until ShowSendCommands enables those whose manager is
  // available.
  Action("miSendToHarvex")->setEnabled(false);
  Action("miSendToDuplon")->setEnabled(false);
  url->addAction(MakeEndpointMenu("miSendToEndpoint", "Send &to"));
  url->addSeparator()->setObjectName("N4");
  url->addAction(MakeAction("miUndo", "U&ndo", &F::miUndoClick, QKeySequence("Ctrl+Z")));
  url->addAction(MakeAction("miRedo", "&Redo", &F::miRedoClick, QKeySequence("Ctrl+Shift+Z")));
  url->addAction(
      MakeAction("Selectall1", "Select all", &F::Selectall1Click, QKeySequence("Ctrl+A")));
  // This item is named miCopyURL1, so Action("miCopyURL") finds the popup's copy item, which is
  // the one pmListViewPopup enables and disables.
  url->addAction(MakeAction("miCopyURL1", "Copy &URL", &F::miCopyURLClick, QKeySequence("Ctrl+C")));
  url->addAction(FListCommands->CopySelectedAction());
  url->addAction(FListCommands->PasteAction());
  url->addAction(FListCommands->FilterAction());
  url->addAction(
      MakeAction("miDeleteURL", "&Delete URL", &F::DeleteURL, QKeySequence(Qt::Key_Delete)));
  url->addAction(MakeAction("Clearlist1", "&Clear all", &F::Trash));
  url->addAction(
      MakeAction("miGenerateSequence", "Generate sequence...", &F::miGenerateSequenceClick));
  url->addSeparator()->setObjectName("N2");
  url->addAction(MakeAction("Viewinbrowser1", "&View in browser", &F::miViewInBrowserClick,
                            QKeySequence("Ctrl+V")));
  url->addAction(MakeAction("miCreateShortcut2", "&Create shortcut...", &F::CreateShortcut));
  url->addAction(MakeAction("miCreateHTMLfile", "Create &HTML-file", &F::miCreateHTMLfileClick));

  QMenu* options = bar->addMenu("&Options");
  options->setObjectName("miOptions");
  // Grid lines start unchecked, matching the view, which is built with its grid off; the toolbar's
  // SpeedItem1 runs the same handler.
  QAction* grid = MakeAction("miGridLines", "&Grid lines", &F::miGridLinesClick);
  grid->setCheckable(true);
  QAction* ignore = MakeAction("miIgnoreErrors", "Ignore &errors", &F::miIgnoreErrorsClick);
  ignore->setCheckable(true);
  // Ignore errors starts checked; its handler flips the setting and then calls ShowOptions.
  ignore->setChecked(true);
  QAction* dir = MakeAction("miDirFromURL", "&Dir from URL", &F::miDirFromURLClick);
  dir->setCheckable(true);
  options->addAction(grid);
  options->addAction(ignore);
  options->addAction(dir);
  options->addSeparator()->setObjectName("N5");
  options->addAction(MakeAction("miLabels", "&Tags...", &F::miLabelsClick));
  options->addAction(MakeAction("miYourFavorite", "Your &favorite...", &F::miYourFavoriteClick));
  // Stays hidden until ShowSendCommands makes it visible.
  Action("miYourFavorite")->setVisible(false);
  options->addAction(
      MakeAction("miDownloadManagers", "Download &managers...", &F::miDownloadManagersClick));
  options->addAction(MakeAction("Customizetoolbar1", "Customize t&oolbar...", &F::SBCustomize));

  QMenu* help = bar->addMenu("&Help");
  help->setObjectName("miHelp");
  help->addAction(MakeAction("miAbout", "&About...", &F::miAboutClick));
}

void TSifterlyForm::BuildPopup() {
  // ListView_ must already exist, since the popup is connected to its context menu signal at the
  // end.
  pmListView = new QMenu(this);
  pmListView->setObjectName("pmListView");
  QAction* harvex = MakeSendAction("miSendToHarvex2", "Send to Harvex...", 1);
  QAction* duplon = MakeSendAction("miSendToDuplon2", "Send to Duplon...", 2);
  // The popup's send items stay hidden until ShowFavorite shows the favourite's one.
  harvex->setVisible(false);
  duplon->setVisible(false);
  using F = TSifterlyForm;
  pmListView->addAction(harvex);
  pmListView->addAction(duplon);
  pmListView->addAction(MakeEndpointMenu("miSendToEndpoint2", "Send to"));
  pmListView->addAction(MakeAction("miCopyURL", "Copy URL", &F::miCopyURLClick));
  pmListView->addAction(MakeAction("miViewInBrowser", "View in browser", &F::miViewInBrowserClick));
  pmListView->addAction(MakeAction("miCreateShortcut", "Create shortcut...", &F::CreateShortcut));
  pmListView->addSeparator()->setObjectName("N3");
  pmListView->addAction(MakeAction("miDelete", "Delete", &F::DeleteURL));

  ListView_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The enabled states are redone at each opening, so the popup's row commands are usable only
    // while the list has rows and some of them are selected.
    Command([this] { pmListViewPopup(); });
    // The position arrives in the viewport's coordinates, so the viewport, not the view itself,
    // maps it to the screen.
    pmListView->popup(ListView_->viewport()->mapToGlobal(pos));
  });
}

void TSifterlyForm::BuildSpeedBar() {
  SpeedBar_ = new SpeedBar("SpeedBar", this);
  // The bar sits in the top area; its buttons come from the defs table below.
  addToolBar(Qt::TopToolBarArea, SpeedBar_);
  QStyle* st = style();
  using F = TSifterlyForm;
  struct Def {
    const char* name;
    const char* section;
    const char* caption;
    const char* hint;
    void (F::*handler)();
    int sendTag;  // the send buttons carry their manager instead of a handler
    QIcon icon;
    bool shown;
  };
  // In the bar's order from the left.
  const Def defs[] = {
      {"bImport", "File", "Open...", nullptr, &F::ImportHTML, 0,
       st->standardIcon(QStyle::SP_DialogOpenButton), true},
      {"bSave", "File", "Save", nullptr, &F::miSaveClick, 0,
       st->standardIcon(QStyle::SP_DialogSaveButton), true},
      {"bSendToHarvex", "URL", "Send to Harvex...", nullptr, nullptr, 1, ManagerPicture(1), false},
      {"bSendToDuplon", "URL", "Send to Duplon...", nullptr, nullptr, 2, ManagerPicture(2), false},
      {"bCopyURL", "URL", "Copy URL", nullptr, &F::miCopyURLClick, 0, toolIcon(ToolIcon::Copy),
       true},
      {"bDelete", "URL", "Delete URL", nullptr, &F::DeleteURL, 0, toolIcon(ToolIcon::DeleteRows),
       true},
      {"bTrash", "URL", "Clear list", nullptr, &F::Trash, 0, st->standardIcon(QStyle::SP_TrashIcon),
       true},
      {"bGenerateSequence", "File", "Generate Sequence", "Generate Sequence...",
       &F::miGenerateSequenceClick, 0, toolIcon(ToolIcon::Sequence), true},
      {"SpeedItem1", "Options", "Show/hide grid lines", nullptr, &F::miGridLinesClick, 0,
       toolIcon(ToolIcon::Grid), true},
      {"bAbout", "Help", "About", "About...", &F::miAboutClick, 0,
       st->standardIcon(QStyle::SP_MessageBoxInformation), true},
      {"bExit", "File", "Exit", nullptr, &F::CloseApp, 0,
       st->standardIcon(QStyle::SP_DialogCloseButton), true},
  };
  for (const Def& d : defs) {
    // A nonzero sendTag makes a send action and ignores the handler, as bSendToHarvex with tag 1
    // does; a zero tag uses the handler.
    QAction* a = d.sendTag ? MakeSendAction(d.name, d.caption, d.sendTag)
                           : MakeAction(d.name, d.caption, d.handler);
    a->setIcon(d.icon);
    // A null hint falls back to the caption: bSave's tip is Save, while bGenerateSequence's is
    // Generate Sequence....
    a->setToolTip(d.hint ? d.hint : d.caption);
    // The two send buttons start unshown until ShowSendCommands offers them by availability; each
    // button is filed under its section name.
    SpeedBar_->addButton(d.name, d.section, a, d.shown);
  }
}

}  // namespace sifterly
