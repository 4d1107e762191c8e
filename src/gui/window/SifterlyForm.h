#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "core/extract/HTMLImport.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"

class QAction;
class QLabel;
class QMenu;

namespace sifterly {

class AboutBox;
class FilterBar;
class ImportDriver;
class LastSession;
class ListCommands;
class SessionKeeper;
class VersionStore;
class SpeedBar;
class TEndpointDispatch;
class TLabelsForm;
class TSendDispatch;
class TSeqForm;
class TSortedListView;

// The main window: menu bar, customisable toolbar, the link list and a
// two-panel status bar. It owns the list, the list file, the tag list and the
// dialogs, loads the settings when it is made and writes them back when it
// goes. Every command handler runs inside one guard that shows a failure in
// the general error box.
//
// Controls are found by their component names (objectName), e.g.
// findChild<QAction*>("miSave"); the toolbar buttons' actions are named
// after the buttons ("bSave").
class TSifterlyForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 717;
  static constexpr int kHeight = 375;
  // Status panel 0's width; a longer text widens it.
  static constexpr int kCountPanelWidth = 100;

  // Builds the window and runs FormCreate with the program's arguments
  // (without the program name).
  explicit TSifterlyForm(std::vector<std::string> args = {}, QWidget* parent = nullptr);
  // Writes the placement (unless closing did) and then the settings back.
  ~TSifterlyForm() override;

  // The dialogs made at start-up after the main window, in their order.
  void CreateDialogs();

  // --- the list ---
  LinkList& List() { return FList; }
  TSortedListView* ListView() const { return ListView_; }
  LinkListFile& File() { return FFile; }
  const std::string& FileName() const { return FFile.FileName(); }
  // Status panel 0 ("Count: ...") or 1 (the base URL).
  QLabel* StatusPanel(int index) const;
  void SetStatusText(int index, const std::string& text);
  void UpdateCount();
  // The list's tag: the manager a double click sends to (0 = none).
  int ListViewTag() const { return FListViewTag; }

  // --- what the hand-off asks of the window ---
  // The manager a double click sends to (0 = none).
  void SetListViewTag(int tag) { FListViewTag = tag; }
  // Shows "Your favorite...", and the toolbar buttons and enables the menu
  // items of the managers installed.
  void ShowSendCommands(bool harvex, bool duplon);
  // Gives Enter, the list's hint and the popup's send item to the favourite
  // manager (1 Harvex, 2 Duplon).
  void ShowFavorite(int favorite, const std::string& listHint);

  // --- the link importer; its Labels are the tag list ---
  THTMLImport Sifterly;

  // --- commands of the window itself ---
  void DeleteURL();
  void Trash();
  void Selectall1Click();
  void miGridLinesClick();
  void miSaveClick();
  void miSaveAsClick();
  void miCopyURLClick();
  void miViewInBrowserClick();
  void CreateShortcut();
  void miCreateHTMLfileClick();
  void miIgnoreErrorsClick();
  void miDirFromURLClick();
  void miAboutClick();
  void SBCustomize();
  void CloseApp();

  // ======================================================================
  // Commands whose work other parts of the program supply. Each is bound to
  // its menu items and buttons already; its body calls into the class that
  // does the work (a dialog or helper the form owns), so filling one in
  // changes a line or two here and nothing else in the form.
  // See SifterlyFormHooks.cpp.
  void ImportHTML();
  // File > Open address: an http or https page by its address.
  void ImportAddress();
  // The Open command's work and state (made when first asked for).
  ImportDriver& Opener();
  void miGenerateSequenceClick();
  void miLabelsClick();
  // Every send command: tag 1 Harvex, 2 Duplon, 0 no manager (Enter
  // without a favourite).
  void miSendTo(int tag);
  void miYourFavoriteClick();
  // Before the list's popup menu opens.
  void pmListViewPopup();
  // Options > Download managers...: aria2, KGet and the command templates.
  void miDownloadManagersClick();
  // FormCreate's download-manager steps.
  void DetectDownloadManagers();
  void UpdateSendControls();
  // ======================================================================

  // --- the safety net: undo, kept versions, the last session ---
  // URL > Undo and Redo: every change of the rows, a command at a time.
  void miUndoClick();
  void miRedoClick();
  // File > Restore earlier version...: the list of kept versions; the one
  // chosen replaces the rows (one step Undo takes back) and becomes the
  // current file's content, so that Save puts it back in its place.
  void miRestoreVersionClick();
  // File > Restore last session: the rows kept at the last exit (or, after
  // a crash, at most a minute before it) replace the rows.
  void miRestoreSessionClick();
  VersionStore& Versions() { return *FVersions; }
  LastSession& Session() { return *FLastSession; }
  SessionKeeper& SessionKeeping() { return *FSessionKeeper; }

  // Fits the window to a screen narrower than itself: the screen's width,
  // at its left edge. Runs when the window is first shown.
  void FormShow();

  // --- parts, by component name ---
  QAction* Action(const char* name) const;
  QMenu* pmListView = nullptr;
  SpeedBar* SpeedBar_ = nullptr;
  AboutBox* AboutBox_ = nullptr;
  TLabelsForm* LabelsForm_ = nullptr;
  TSeqForm* SeqForm_ = nullptr;
  // The hand-off to the download managers: detection, favourite, the send
  // dialogs and the send commands' work.
  TSendDispatch& SendDispatch() { return *FSendDispatch; }
  // The hand-off to aria2, KGet, uGet and commands: the Send to menus, the
  // batch dialog, the settings of those managers and the session's aria2.
  TEndpointDispatch& EndpointDispatch() { return *FEndpointDispatch; }

  // Runs handler inside the command guard.
  template <typename F>
  void Command(F&& handler);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildSpeedBar();
  void BuildPopup();
  void BuildStatusBar();
  QAction* MakeAction(const char* name, const QString& caption, void (TSifterlyForm::*handler)(),
                      const QKeySequence& shortcut = {});
  QAction* MakeSendAction(const char* name, const QString& caption, int tag);
  // A command that opens the Send to submenu of aria2, KGet, uGet and the
  // commands.
  QAction* MakeEndpointMenu(const char* name, const QString& caption);

  // Undo on, versions kept, the session kept; the Undo and Redo items
  // enabled as the history allows.
  void SetUpSafetyNet();
  void UpdateUndoActions();
  // Writes the last session at exit when the rows changed since it was last written.
  void FlushSession();
  void FormCreate(const std::vector<std::string>& args);
  void FormDestroy();
  // The options' check marks from the settings.
  void ShowOptions();
  void SetCaptionFromFile();
  void SavePlacement();
  void RestorePlacement();
  int PixelsPerInch() const;

  LinkList FList;
  std::unique_ptr<TSendDispatch> FSendDispatch;
  std::unique_ptr<TEndpointDispatch> FEndpointDispatch;
  int FListViewTag = 0;
  // The filter bar above the list and the commands that filter, copy, paste,
  // export and take drops (children of the window).
  FilterBar* FilterBar_ = nullptr;
  ListCommands* FListCommands = nullptr;
  LinkListFile FFile{FList};
  std::unique_ptr<VersionStore> FVersions;
  std::unique_ptr<LastSession> FLastSession;
  std::unique_ptr<SessionKeeper> FSessionKeeper;  // listens to FList: goes before it
  TSortedListView* ListView_ = nullptr;
  QLabel* panels_[2] = {nullptr, nullptr};
  std::string FHtmlFileName;  // the page dialog offers the name chosen last
  bool shownOnce_ = false;
  bool placementSaved_ = false;
  ImportDriver* Opener_ = nullptr;  // a child object
};

}  // namespace sifterly

#include "gui/widgets/CommandGuard.h"

template <typename F>
void sifterly::TSifterlyForm::Command(F&& handler) {
  runShowingErrors(std::forward<F>(handler));
}
