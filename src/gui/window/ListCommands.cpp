/*
 * Provides four list commands of the main window and opens local files dropped on it. MakeAction
 * creates each command's QAction; on trigger it runs the handler inside form_.Command. Copy and
 * paste move URLs through the clipboard. Export writes the selected rows in one of six formats and
 * remembers the chosen format in exportFilter_ for the next export. An event filter on the window
 * accepts drags that bring local files. It queues their opening, one Command per file, through the
 * window's ImportDriver.
 */
#include "gui/window/ListCommands.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "core/base/Prompts.h"
#include "core/handoff/DownloadNames.h"
#include "core/list/LinkExport.h"
#include "core/list/UrlPaste.h"
#include "core/platform/DownloadFolder.h"
#include "core/settings/Settings.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/FilterBar.h"
#include "gui/window/ImportDriver.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"
#include "gui/window/UrlMime.h"

namespace sifterly {

namespace {

// The export dialog's filters, in the order of the formats they write.
const char kExportFilter[] =
    "Text list (*.txt)|*.txt|CSV (*.csv)|*.csv|JSON (*.json)|*.json|"
    "aria2 input file (*.txt)|*.txt|curl config file (*.cfg)|*.cfg|Metalink 4 (*.meta4)|*.meta4";
// These arrays run parallel to the filter pairs above. The dialog's 1-based filter index minus one
// picks both, so filter 4 gives Aria2 and "txt".
const ExportFormat kExportFormats[] = {ExportFormat::Text, ExportFormat::Csv,
                                       ExportFormat::Json, ExportFormat::Aria2,
                                       ExportFormat::Curl, ExportFormat::Metalink};
const char* const kExportExts[] = {"txt", "csv", "json", "txt", "cfg", "meta4"};
// This must match the length of both arrays and the number of filters.
constexpr int kExportFormatCount = 6;

// The local files a drop brings, in order.
std::vector<std::string> droppedFiles(const QMimeData* mime) {
  std::vector<std::string> files;
  // A null mime or one without URLs yields no files. Non-local URLs are skipped, so a drop of web
  // links only is refused.
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files.push_back(bytesOf(url.toLocalFile()));
  return files;
}

}  // namespace

ListCommands::ListCommands(TSifterlyForm& form, FilterBar& bar)
    : QObject(&form), form_(form), bar_(bar) {
  filter_ = MakeAction("miFilter", "&Filter...", "Ctrl+F", &ListCommands::miFilterClick);
  copySelected_ = MakeAction("miCopySelectedURLs", "Copy selected URLs", "Ctrl+Shift+C",
                             &ListCommands::miCopySelectedURLsClick);
  paste_ =
      MakeAction("miPasteURLs", "&Paste URLs", "Ctrl+Shift+V", &ListCommands::miPasteURLsClick);
  export_ = MakeAction("miExportSelected", "&Export selected...", nullptr,
                       &ListCommands::miExportSelectedClick);
  // When Escape closes the bar, the focus returns to the list.
  connect(&bar_, &FilterBar::closedByUser, &form_, [this] { form_.ListView()->setFocus(); });
  form_.setAcceptDrops(true);
  // setAcceptDrops lets the window receive drag events; the event filter then handles them in
  // place of the window.
  form_.installEventFilter(this);
}

QAction* ListCommands::MakeAction(const char* name, const char* caption, const char* shortcut,
                                  void (ListCommands::*handler)()) {
  auto* action = new QAction(caption, &form_);
  action->setObjectName(name);
  // A null shortcut leaves the action without one, as for Export.
  if (shortcut) action->setShortcut(QKeySequence(shortcut));
  connect(action, &QAction::triggered, this,
          [this, handler] { form_.Command([&] { (this->*handler)(); }); });
  return action;
}

void ListCommands::miFilterClick() {
  bar_.Open();
}

void ListCommands::miCopySelectedURLsClick() {
  const auto rows = form_.ListView()->shown().SelectedRows();
  // With nothing selected, the clipboard is left as it was.
  if (rows.empty()) return;
  QGuiApplication::clipboard()->setMimeData(MakeTextMime(JoinURLs(rows, "\n")));
}

void ListCommands::miPasteURLsClick() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return;
  // Text the program copied itself may be bytes that are no UTF-8.
  const std::string text =
      mime->hasText() ? bytesOf(mime->text()) : mime->data("text/plain").toStdString();
  // The count is refreshed because pasting adds rows outside an import.
  AddURLsFromText(form_.List(), text);
  form_.UpdateCount();
}

void ListCommands::miExportSelectedClick() {
  FileDialogSpec request;
  request.title = "Export selected";
  request.filter = kExportFilter;
  request.filterIndex = exportFilter_;
  // exportFilter_ is 1-based: a value of 2 proposes "csv".
  request.defaultExt = kExportExts[exportFilter_ - 1];
  request.overwritePrompt = true;
  request.hideReadOnly = true;
  request.pathMustExist = true;
  int chosen = exportFilter_;
  // The dialog writes the filter the user picked into chosen.
  request.chosenFilter = &chosen;
  auto path = prompts().saveFileName(request);
  if (!path) return;
  // An out-of-range answer keeps the previous format.
  if (chosen >= 1 && chosen <= kExportFormatCount) exportFilter_ = chosen;
  // The download tools' files name where each file goes: the user's download
  // folder, below it as the send dialogs propose.
  const LinkExporter exporter(kExportFormats[exportFilter_ - 1],
                              SendDialogNaming(downloadFolder(), settings().DirFromURL));
  exporter.WriteFile(*path, form_.ListView()->shown().RowsToExport());
}

bool ListCommands::eventFilter(QObject* watched, QEvent* event) {
  // Only the window's own events are handled; the rest go to the base class.
  if (watched != &form_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // A drag without local files is left unaccepted.
      if (droppedFiles(drag->mimeData()).empty()) return false;
      // DragMove is accepted as well, so the drop stays allowed while the cursor moves.
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> files = droppedFiles(drop->mimeData());
      if (files.empty()) return false;
      drop->acceptProposedAction();
      // Opened once the drop is over, not inside the drag's own loop.
      QMetaObject::invokeMethod(
          this,
          [this, files] {
            // files is captured by copy because the drop event is gone when this runs. Each file
            // opens as its own Command.
            for (const std::string& file : files)
              form_.Command([&] { form_.Opener().OpenDropped(file); });
          },
          Qt::QueuedConnection);
      return true;
    }
    default:
      // Every other event passes on to the window.
      return false;
  }
}

}  // namespace sifterly
