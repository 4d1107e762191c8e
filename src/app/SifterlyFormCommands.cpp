// The commands of the main window on the list, its file and its exports, and
// the window's own options.
#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "app/HtmlPage.h"
#include "app/InternetShortcut.h"
#include "app/SifterlyForm.h"
#include "app/SortedListView.h"
#include "common/Files.h"
#include "common/Settings.h"
#include "ui/AboutBox.h"
#include "ui/SpeedBarCustomizeDialog.h"
#include "ui/TextConversion.h"

namespace sifterly {

void TSifterlyForm::DeleteURL() {
  {
    LinkList::Batch batch(FList);
    if (FList.SelectedCount() > 0) FList.DeleteSelected();
  }
  UpdateCount();
}

void TSifterlyForm::Trash() {
  if (FList.Count() == 0) return;
  if (prompts().message({"Clear list?", "Confirm", MsgIcon::Question, MsgButtons::YesNo}) !=
      MsgAnswer::Yes)
    return;
  {
    LinkList::Batch batch(FList);
    FList.Clear();
  }
  UpdateCount();
}

void TSifterlyForm::Selectall1Click() { FList.SelectAll(); }

void TSifterlyForm::miGridLinesClick() {
  // The menu item toggles its own mark before this runs; the toolbar button
  // does not. Both turn the list's grid lines over.
  const bool on = !ListView_->gridLines();
  Action("miGridLines")->setChecked(on);
  ListView_->setGridLines(on);
}

// --- the list file ---

void TSifterlyForm::miSaveClick() {
  if (FFile.FileName().empty()) {
    miSaveAsClick();
    return;
  }
  FFile.SaveLinkList(true);
  SetCaptionFromFile();
}

void TSifterlyForm::miSaveAsClick() {
  FileDialogSpec spec;
  spec.title = "Save as";
  spec.filter = "Sifterly files (*.sfy)|*.sfy";
  spec.defaultExt = "sfy";
  auto path = prompts().saveFileName(spec);
  if (!path) return;
  FFile.SetFileName(*path);
  if (FFile.SaveLinkList(false)) SetCaptionFromFile();
}

// --- exports of the current row ---

void TSifterlyForm::miCopyURLClick() {
  const std::size_t i = FList.CurrentIndex();
  if (i == LinkList::npos) return;
  const std::string url = FList.GetURL(i);
  auto* mime = new QMimeData;
  mime->setText(toDisplay(url));
  // Pasted text is the row's bytes even where they are no valid UTF-8.
  mime->setData("text/plain", QByteArray(url.data(), static_cast<qsizetype>(url.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TSifterlyForm::miViewInBrowserClick() {
  const std::size_t i = FList.CurrentIndex();
  if (i == LinkList::npos) return;
  const std::string url = FList.GetURL(i);
  // Bytes a URL may not hold as they are go percent-encoded, so the browser
  // is given the row's bytes. What the desktop does with it is not reported.
  QDesktopServices::openUrl(
      QUrl::fromEncoded(QByteArray(url.data(), static_cast<qsizetype>(url.size())),
                        QUrl::TolerantMode));
}

void TSifterlyForm::CreateShortcut() {
  const std::size_t i = FList.CurrentIndex();
  if (i == LinkList::npos) return;
  FileDialogSpec spec;
  spec.title = "Create Internet Shortcut";
  spec.filter = "Internet Shortcuts (*.url)|*.url";
  spec.defaultExt = "url";
  spec.overwritePrompt = true;
  spec.hideReadOnly = true;
  spec.pathMustExist = true;
  auto path = prompts().saveFileName(spec);
  if (!path) return;
  WriteInternetShortcut(*path, FList.GetURL(i));
}

void TSifterlyForm::miCreateHTMLfileClick() {
  FileDialogSpec spec;
  spec.title = "Create HTML-file";
  spec.filter = "HTML document|*.htm;*.html";
  spec.defaultExt = "htm";
  spec.overwritePrompt = true;
  spec.hideReadOnly = true;
  spec.pathMustExist = true;
  spec.fileName = FHtmlFileName;
  auto path = prompts().saveFileName(spec);
  if (!path) return;
  FHtmlFileName = *path;
  WriteHtmlPage(FList, *path);
}

// --- options, furniture ---

void TSifterlyForm::miIgnoreErrorsClick() {
  settings().IgnoreErrors = !settings().IgnoreErrors;
  ShowOptions();
}

void TSifterlyForm::miDirFromURLClick() {
  settings().DirFromURL = !settings().DirFromURL;
  ShowOptions();
}

void TSifterlyForm::miAboutClick() {
  if (!AboutBox_) AboutBox_ = new AboutBox(this);
  AboutBox_->exec();
}

void TSifterlyForm::SBCustomize() {
  SpeedBarCustomizeDialog dialog(*SpeedBar_, this);
  dialog.exec();
}

void TSifterlyForm::CloseApp() { close(); }

}  // namespace sifterly
