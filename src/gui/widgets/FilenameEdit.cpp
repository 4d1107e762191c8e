/*
 * A line edit and a browse button make one file-name field, and every way of changing it ends in
 * the edit's text. A browse reads the current name, strips its quotes, picks the starting folder,
 * runs BeforeDialog, asks prompts() for a file, then passes the answer to Take. Take runs
 * AfterDialog and writes the name back, quoted when needed. Ctrl+Enter reuses Browse, and a
 * dropped file reuses Take. typeable_ decides both whether the edit is read-only and whether drops
 * are taken.
 */
#include "gui/widgets/FilenameEdit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "core/base/Files.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

namespace {

// The local file a drag carries, when it carries exactly one.
QString droppedFile(const QMimeData* mime) {
  // A null mime object or one without URLs gives an empty string, which the callers treat as no
  // file.
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  // Two or more URLs, or a single remote one, are refused as a whole rather than cut down to the
  // first.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

// Only a name holding a space is wrapped, so "my list.txt" becomes "\"my list.txt\"" while "a.txt"
// stays as it is.
std::string quoted(const std::string& name) {
  return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

// Without the first and last characters when the text begins with a double
// quote.
std::string unquoted(const std::string& text) {
  if (text.empty() || text.front() != '"') return text;
  // A lone quote gives an empty name; otherwise both ends go, so "\"a b\"" gives "a b".
  return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

}  // namespace

TFilenameEdit::TFilenameEdit(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("edit");
  button_ = new QToolButton(this);
  button_->setObjectName("button");
  button_->setText("...");
  button_->setToolTip("Browse");
  // With tab focus only, a click on the button does not take the focus away from the edit.
  button_->setFocusPolicy(Qt::TabFocus);
  row->addWidget(edit_, 1);
  row->addWidget(button_);
  // Focusing the whole widget, by tab order or by a buddy label, puts the cursor in the edit.
  setFocusProxy(edit_);
  // Drops are taken by this widget as file names, not by the edit as text
  // inserted at the cursor.
  edit_->setAcceptDrops(false);
  // The filter is what lets eventFilter see Ctrl+Enter before the edit handles it.
  edit_->installEventFilter(this);
  setAcceptDrops(true);
  connect(edit_, &QLineEdit::textChanged, this, &TFilenameEdit::textChanged);
  connect(button_, &QToolButton::clicked, this, &TFilenameEdit::Browse);
}

QString TFilenameEdit::text() const {
  return edit_->text();
}

void TFilenameEdit::setText(const QString& text) {
  edit_->setText(text);
}

std::string TFilenameEdit::fileName() const {
  const std::string name = bytesOf(text());
  // The text is read as bytes first, so the quotes are stripped from the same bytes that are
  // handed to the dialog and to the owner.
  return quotesBlanks ? unquoted(name) : name;
}

void TFilenameEdit::setTypeable(bool typeable) {
  typeable_ = typeable;
  edit_->setReadOnly(!typeable);
  QPalette palette = edit_->palette();
  // The colours come from the widget's own palette, not the edit's, so switching back to typeable
  // restores the normal base colour.
  palette.setColor(QPalette::Base, typeable ? QWidget::palette().color(QPalette::Base)
                                            : QWidget::palette().color(QPalette::Button));
  edit_->setPalette(palette);
}

void TFilenameEdit::Browse() {
  std::string name = fileName();
  FileDialogSpec request = dialogSpec;
  const std::string folder = extractFilePath(name);
  // A folder that is missing or empty is replaced by an empty start folder.
  request.initialDir = !folder.empty() && directoryExists(folder) ? folder : std::string();
  // BeforeDialog runs after the folder is fixed, so its changes affect only the proposed file
  // name, not where the dialog opens.
  if (BeforeDialog) BeforeDialog(name);
  request.fileName = extractFileName(name);
  const std::string chosen = prompts().openFileName(request).value_or(std::string());
  // Take runs even after a cancel, so AfterDialog sees the empty name and may still supply one.
  Take(chosen);
  emit browsed(!chosen.empty());
}

void TFilenameEdit::Take(std::string name) {
  if (AfterDialog) AfterDialog(name);
  // An empty name, from a cancel or from AfterDialog, leaves the text as it was.
  if (!name.empty()) setText(toDisplay(quotesBlanks ? quoted(name) : name));
}

bool TFilenameEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & Qt::ControlModifier)) {
      // Returning true consumes the key, so the edit never sees that Return.
      Browse();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFilenameEdit::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that is not accepted here gets no drop event, so an untypeable edit refuses it from the
  // start.
  if (typeable_ && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TFilenameEdit::dropEvent(QDropEvent* event) {
  const QString file = droppedFile(event->mimeData());
  if (!typeable_ || file.isEmpty()) return;
  // A dropped name goes through AfterDialog and quoting like a browsed one, but no browsed signal
  // is sent.
  Take(bytesOf(file));
  event->acceptProposedAction();
}

}  // namespace sifterly
