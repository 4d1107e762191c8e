// The commands of the main window on the list, its file and its exports, and
// the window's own options.
#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "core/base/Files.h"
#include "core/list/HtmlPage.h"
#include "core/list/InternetShortcut.h"
#include "core/settings/Settings.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/SpeedBarCustomizeDialog.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"
#include "gui/window/UrlMime.h"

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

void TSifterlyForm::Selectall1Click() {
  // Rows the filter hides stay unselected; without a filter every row.
  ListView_->shown().SelectAll();
}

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
  FileDialogSpec request;
  request.title = "Save as";
  request.filter = "Sifterly files (*.sfy)|*.sfy";
  request.defaultExt = "sfy";
  auto path = prompts().saveFileName(request);
  if (!path) return;
  FFile.SetFileName(*path);
  if (FFile.SaveLinkList(false)) SetCaptionFromFile();
}

// --- exports of the current row ---

void TSifterlyForm::miCopyURLClick() {
  const std::size_t i = FList.CurrentIndex();
  if (i == LinkList::npos) return;
  // Pasted text is the row's bytes even where they are no valid UTF-8.
  QGuiApplication::clipboard()->setMimeData(MakeTextMime(FList.GetURL(i)));
}

void TSifterlyForm::miViewInBrowserClick() {
  const std::size_t i = FList.CurrentIndex();
  if (i == LinkList::npos) return;
  // Bytes outside printable ASCII go percent-encoded, so the browser is
  // given the row's bytes. What the desktop does with it is not reported.
  static const char hex[] = "0123456789ABCDEF";
  QByteArray encoded;
  for (char c : FList.GetURL(i)) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) {
      encoded += '%';
      encoded += hex[b >> 4];
      encoded += hex[b & 15];
    } else {
      encoded += c;
    }
  }
  QDesktopServices::openUrl(QUrl::fromEncoded(encoded, QUrl::TolerantMode));
}

void TSifterlyForm::CreateShortcut() {
  const std::size_t i = FList.CurrentIndex();
  if (i == LinkList::npos) return;
  FileDialogSpec request;
  request.title = "Create Internet Shortcut";
  request.filter = "Internet Shortcuts (*.url)|*.url";
  request.defaultExt = "url";
  request.overwritePrompt = true;
  request.hideReadOnly = true;
  request.pathMustExist = true;
  auto path = prompts().saveFileName(request);
  if (!path) return;
  WriteInternetShortcut(*path, FList.GetURL(i));
}

void TSifterlyForm::miCreateHTMLfileClick() {
  FileDialogSpec request;
  request.title = "Create HTML-file";
  request.filter = "HTML document|*.htm;*.html";
  request.defaultExt = "htm";
  request.overwritePrompt = true;
  request.hideReadOnly = true;
  request.pathMustExist = true;
  request.fileName = FHtmlFileName;
  auto path = prompts().saveFileName(request);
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

void TSifterlyForm::CloseApp() {
  close();
}

}  // namespace sifterly
