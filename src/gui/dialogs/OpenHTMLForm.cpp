#include "gui/dialogs/OpenHTMLForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/base/Text.h"
#include "core/settings/Settings.h"
#include "core/url/SchemeHost.h"
#include "core/url/UrlParts.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

namespace {

// Returns the same widget after naming it, so creating and naming fit in one expression.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text, int minWidth) {
  auto* edit = named(new QLineEdit(text, parent), name);
  edit->setMinimumWidth(minWidth);
  return edit;
}

}  // namespace

TOpenHTMLForm::TOpenHTMLForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OpenHTMLForm");
  setWindowTitle("Opening HTML");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  // Each radio button is the heading of its group and stays outside it, so
  // that it can still be clicked while its group is disabled.
  rbFromFile = named(new QRadioButton("Local &file", this), "rbFromFile");
  // File mode is the starting mode; BuildWebGroup disables the web group to match.
  rbFromFile->setChecked(true);
  outer->addWidget(rbFromFile);
  BuildFileGroup();
  outer->addWidget(gbFromFile);
  outer->addSpacing(4);
  rbFromWeb = named(new QRadioButton("From &Web", this), "rbFromWeb");
  outer->addWidget(rbFromWeb);
  BuildWebGroup();
  outer->addWidget(gbFromWeb);

  auto* bottom = new QHBoxLayout;
  cbClearList = named(new QCheckBox("&Clear previous", this), "cbClearList");
  cbClearList->setChecked(true);
  bOk = named(new QPushButton("&Ok", this), "bOk");
  bOk->setDefault(true);
  Button2 = named(new QPushButton("Cancel", this), "Button2");
  bottom->addWidget(cbClearList);
  bottom->addStretch(1);
  bottom->addWidget(bOk);
  bottom->addWidget(Button2);
  outer->addSpacing(4);
  outer->addLayout(bottom);

  // Handlers are attached after the initial texts are in place, so that
  // building the dialog runs none of them.
  connect(rbFromFile, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbFromFileClick();
  });
  connect(rbFromWeb, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbFromWebClick();
  });
  connect(cbUseProxy, &QCheckBox::toggled, this, [this] { cbUseProxyClick(); });
  connect(eURL, &QLineEdit::textChanged, this, [this] { eURLChange(); });
  connect(eDefaultURL, &QLineEdit::textChanged, this, [this] { eDefaultURLChange(); });
  connect(HTMLName, &TFilenameEdit::browsed, this, [this] { HTMLNameAfterDialog(); });
  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // Focus starts on the file name, since file mode is checked.
  HTMLName->setFocus();
  adjustSize();
  centerOnScreen(this);
}

void TOpenHTMLForm::BuildFileGroup() {
  gbFromFile = named(new QGroupBox(this), "gbFromFile");
  auto* grid = new QGridLayout(gbFromFile);
  HTMLName = named(new TFilenameEdit(gbFromFile), "HTMLName");
  HTMLName->setMinimumWidth(340);
  HTMLName->quotesBlanks = true;
  FileDialogSpec& browse = HTMLName->dialogSpec;
  browse.title = "Opening HTML";
  browse.filter =
      "HTML documents (*.htm;*.html)|*.htm;*.html|Sifterly files (*.sfy)|*.sfy|All files|*.*";
  browse.filterIndex = 1;
  browse.hideReadOnly = true;
  browse.pathMustExist = true;
  browse.fileMustExist = true;
  Label1 = named(new QLabel("&Base URL:", gbFromFile), "Label1");
  eDefaultURL = makeEdit(gbFromFile, "eDefaultURL", {}, 260);
  // The empty field starts maroon; eDefaultURLChange recolours it only while it holds text.
  SetTextColour(eDefaultURL, kInvalidColour);
  Label1->setBuddy(eDefaultURL);
  grid->addWidget(HTMLName, 0, 0, 1, 2);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(eDefaultURL, 1, 1);
}

void TOpenHTMLForm::BuildWebGroup() {
  gbFromWeb = named(new QGroupBox(this), "gbFromWeb");
  gbFromWeb->setEnabled(false);
  auto* grid = new QGridLayout(gbFromWeb);
  Label2 = named(new QLabel("&URL:", gbFromWeb), "Label2");
  eURL = makeEdit(gbFromWeb, "eURL", "http://", 260);
  Label2->setBuddy(eURL);
  cbUseProxy = named(new QCheckBox("&Use proxy", gbFromWeb), "cbUseProxy");
  Label3 = named(new QLabel("&Proxy:", gbFromWeb), "Label3");
  eProxy = makeEdit(gbFromWeb, "eProxy", {}, 160);
  // The proxy fields start disabled; LoadProxySettings enables them when it checks cbUseProxy.
  eProxy->setEnabled(false);
  Label3->setBuddy(eProxy);
  Label4 = named(new QLabel("P&ort:", gbFromWeb), "Label4");
  ePort = makeEdit(gbFromWeb, "ePort", "80", 48);
  ePort->setMaximumWidth(64);
  ePort->setEnabled(false);
  Label4->setBuddy(ePort);
  // The captions give Alt+U to "URL:" and "Use proxy", and Alt+O to "Port:"
  // and "Ok". A disabled label takes no key, so with the proxy off Alt+O is
  // Ok's alone; where both controls are enabled, the key moves the focus
  // between them in turn, kept so since the captions are the program's own.
  Label3->setEnabled(false);
  Label4->setEnabled(false);

  grid->addWidget(Label2, 0, 0);
  grid->addWidget(eURL, 0, 1, 1, 4);
  grid->addWidget(cbUseProxy, 1, 1, 1, 4);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(eProxy, 2, 1, 1, 2);
  grid->addWidget(Label4, 2, 3);
  grid->addWidget(ePort, 2, 4);
  // Column 2 takes the spare width, so the proxy edit grows while the port edit stays narrow.
  grid->setColumnStretch(2, 1);
}

QColor TOpenHTMLForm::TextColour(const QLineEdit* edit) {
  // The Active colour is read, the one SetTextColour sets.
  return edit->palette().color(QPalette::Active, QPalette::Text);
}

void TOpenHTMLForm::SetTextColour(QLineEdit* edit, const QColor& colour) {
  // The disabled look stays the style's own.
  QPalette p = edit->palette();
  // Active and Inactive are both set, so the colour holds when the window loses focus.
  p.setColor(QPalette::Active, QPalette::Text, colour);
  p.setColor(QPalette::Inactive, QPalette::Text, colour);
  edit->setPalette(p);
}

void TOpenHTMLForm::SetWebMode(bool Value) {
  gbFromFile->setEnabled(!Value);
  gbFromWeb->setEnabled(Value);
  if (Value) {
    eURL->setFocus();
    // Web mode recomputes Ok from the URL. File mode enables Ok without checking eDefaultURL
    // again; its next edit validates it again.
    eURLChange();
  } else {
    HTMLName->setFocus();
    bOk->setEnabled(true);
  }
}

void TOpenHTMLForm::rbFromFileClick() {
  SetWebMode(false);
}

void TOpenHTMLForm::rbFromWebClick() {
  SetWebMode(true);
}

void TOpenHTMLForm::cbUseProxyClick() {
  const bool on = cbUseProxy->isChecked();
  eProxy->setEnabled(on);
  ePort->setEnabled(on);
  // Their labels grey with them, so that nothing looks usable that is not.
  Label3->setEnabled(on);
  Label4->setEnabled(on);
}

void TOpenHTMLForm::eURLChange() {
  const std::string text = bytesOf(eURL->text());
  // An empty URL leaves Ok enabled; Outputs then turns it into result 2.
  if (text.empty()) {
    bOk->setEnabled(true);
    return;
  }
  const bool valid = NamesSchemeAndHost(SplitURLView(text).Host, "http://");
  SetTextColour(eURL, valid ? kValidColour : kInvalidColour);
  bOk->setEnabled(valid);
}

void TOpenHTMLForm::eDefaultURLChange() {
  // Skipped outside file mode, so this field cannot change Ok while the web URL is in use.
  if (!rbFromFile->isChecked()) return;
  const std::string text = bytesOf(eDefaultURL->text());
  if (text.empty()) {
    bOk->setEnabled(true);
    return;
  }
  const URLParts parts = SplitURL(text);
  // A scheme with nothing after its "://" names no host.
  const bool hasHost = !parts.Host.empty() && !endsWith(parts.Host, "://");
  // A base URL must have a host and no file name part.
  const bool valid = hasHost && parts.FileName.empty();
  SetTextColour(eDefaultURL, valid ? kValidColour : kInvalidColour);
  bOk->setEnabled(valid);
}

void TOpenHTMLForm::HTMLNameAfterDialog() {
  // After browsing, focus moves on to the base URL.
  eDefaultURL->setFocus();
}

void TOpenHTMLForm::LoadProxySettings() {
  // setChecked fires toggled only when the state changes; cbUseProxyClick then enables the proxy
  // fields and their labels. When UseProxy is false, nothing fires and they stay disabled.
  cbUseProxy->setChecked(settings().UseProxy);
  eProxy->setText(toDisplay(settings().Proxy));
  ePort->setText(toDisplay(settings().ProxyPort));
}

void TOpenHTMLForm::StoreProxySettings() const {
  settings().UseProxy = cbUseProxy->isChecked();
  settings().Proxy = bytesOf(eProxy->text());
  // Proxy and port are stored as typed, with no check.
  settings().ProxyPort = bytesOf(ePort->text());
}

void TOpenHTMLForm::TakeClipboardText(const QString& text) {
  const std::string bytes = bytesOf(text);
  if (bytes.empty()) return;
  // Only the split's Host part is tested for the leading scheme.
  if (!StartsWithScheme(SplitURLView(bytes).Host, "http://")) return;
  eURL->setText(text);
  // Checking rbFromWeb also fires toggled, which runs SetWebMode(true) again with the same value.
  SetWebMode(true);
  rbFromWeb->setChecked(true);
}

int TOpenHTMLForm::Outputs(int result, std::string& CurrentURL, std::string& DocFile,
                           bool& ClearList, bool& FromWeb) const {
  // These two are written whatever the mode and the result.
  ClearList = cbClearList->isChecked();
  FromWeb = rbFromWeb->isChecked();
  if (rbFromFile->isChecked()) {
    // A pair of quotes around nothing names no file either.
    const std::string name = HTMLName->fileName();
    if (trimBlanks(name).empty()) return 2;
    DocFile = name;
    // The base URL may be empty; it goes to CurrentURL as typed.
    CurrentURL = bytesOf(eDefaultURL->text());
  } else {
    CurrentURL = bytesOf(eURL->text());
    // An empty URL gives 2 even after Ok.
    if (CurrentURL.empty()) return 2;
  }
  return result;
}

int OpenHTMLDialog(std::string& CurrentURL, std::string& DocFile, bool& ClearList, bool& FromWeb,
                   QWidget* parent) {
  TOpenHTMLForm form(parent);
  form.LoadProxySettings();
  if (const QClipboard* clipboard = QGuiApplication::clipboard())
    form.TakeClipboardText(clipboard->text());
  // Any end other than acceptance, the window's close included, is 2.
  const int result = form.exec() == QDialog::Accepted ? 1 : 2;
  // Stored only on Ok, in either mode.
  if (result == 1) form.StoreProxySettings();
  return form.Outputs(result, CurrentURL, DocFile, ClearList, FromWeb);
}

}  // namespace sifterly
