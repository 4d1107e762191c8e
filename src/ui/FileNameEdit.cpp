/*
 * Builds a file name field with a browse button. The button, or Ctrl+Enter in the field, opens the
 * prompts file dialog, and a single local file dropped on the widget fills the field. Names
 * holding a blank are put in quotes on the way in and stripped of them on the way out, so
 * SetFileName and FileName round-trip through QuotedName and UnquotedName. The field's textChanged
 * is forwarded as the widget's own signal.
 */
#include "ui/FileNameEdit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include "common/Files.h"
#include "ui/TextConversion.h"

namespace sifterly {

namespace {

// The local file a drag carries, when it carries exactly one.
QString droppedFile(const QMimeData* mime) {
  // Gives an empty string, which callers treat as no file, for a missing payload, for several URLs
  // or for a URL that is not a local file.
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

}  // namespace

FileNameEdit::FileNameEdit(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("edit");
  // Drops are taken here as file names, not as text inserted at the cursor.
  edit_->setAcceptDrops(false);
  // Lets eventFilter see the field's key presses before the field handles them, so Ctrl+Enter can
  // be caught.
  edit_->installEventFilter(this);
  button_ = new QToolButton(this);
  button_->setObjectName("browse");
  button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  button_->setToolTip("Browse (Ctrl+Enter)");
  // NoFocus keeps the button out of the tab chain; Ctrl+Enter in the field reaches it from the
  // keyboard.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setFixedHeight(edit_->sizeHint().height());
  row->addWidget(edit_, 1);
  row->addWidget(button_);
  setFocusProxy(edit_);
  // The widget, not the field, accepts drops, so a drop over the field reaches dragEnterEvent and
  // dropEvent here.
  setAcceptDrops(true);
  connect(button_, &QToolButton::clicked, this, &FileNameEdit::Browse);
  connect(edit_, &QLineEdit::textChanged, this, &FileNameEdit::textChanged);
}

QString FileNameEdit::text() const {
  return edit_->text();
}

void FileNameEdit::setText(const QString& text) {
  edit_->setText(text);
}

std::string FileNameEdit::FileName() const {
  return UnquotedName(bytesOf(edit_->text()));
}

void FileNameEdit::SetFileName(const std::string& path) {
  edit_->setText(toDisplay(QuotedName(path)));
}

std::string FileNameEdit::QuotedName(const std::string& path) {
  // A path such as /tmp/my file gets enclosing double quotes, while /tmp/file stays as it is.
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

std::string FileNameEdit::UnquotedName(const std::string& text) {
  if (text.empty() || text.front() != '"') return text;
  // A lone quote gives an empty name; otherwise the first and last characters are removed, so "a
  // b" typed with its quotes gives a b.
  return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

void FileNameEdit::Browse() {
  // Works on a copy, so the proposed name and folder taken from the field never persist in spec_;
  // a folder already set in DialogSpec takes precedence over the field's folder.
  FileDialogSpec spec = spec_;
  const std::string current = FileName();
  if (!current.empty()) {
    spec.fileName = current;
    if (spec.initialDir.empty()) spec.initialDir = extractFilePath(current);
  }
  const std::optional<std::string> chosen = prompts().openFileName(spec);
  if (chosen) SetFileName(*chosen);
  emit afterDialog(chosen.has_value());
}

bool FileNameEdit::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl with either Return or keypad Enter opens the dialog, and returning true consumes the key
  // press so the field never sees it.
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & Qt::ControlModifier)) {
      Browse();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FileNameEdit::dragEnterEvent(QDragEnterEvent* event) {
  // Leaving the event unaccepted refuses the drag, so only a single local file can be dropped.
  if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FileNameEdit::dropEvent(QDropEvent* event) {
  const QString file = droppedFile(event->mimeData());
  if (file.isEmpty()) return;
  // The dropped path goes through SetFileName, so it is quoted like a chosen one; afterDialog is
  // not emitted.
  SetFileName(bytesOf(file));
  event->acceptProposedAction();
}

}  // namespace sifterly
