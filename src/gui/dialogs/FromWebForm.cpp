#include "gui/dialogs/FromWebForm.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/FileSink.h"
#include "core/base/Prompts.h"
#include "core/base/Text.h"
#include "core/platform/SystemPaths.h"
#include "core/settings/Settings.h"
#include "core/url/SchemeHost.h"
#include "core/url/UrlParts.h"
#include "gui/widgets/CommandGuard.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

namespace {

const char kTempFileName[] = "sfimport.htm";

// The dialog of the next download and the window it belongs to.
QPointer<TFromWebForm> FromWebForm;
QPointer<QWidget> FromWebParent;

// The body's way into the temporary file. The client drops a failure raised
// while it hands data on and goes on with the request, which would leave a
// file with a hole reported as complete; so the first failure is kept, the
// download is aborted, and the failure is raised once the request has ended.
class DownloadSink : public ByteSink {
 public:
  DownloadSink(FileSink& file, THttpCli& client, QObject* context)
      : file_(file), client_(client), context_(context) {}
  void write(const char* data, std::size_t n) override {
    if (!error_.empty()) return;
    try {
      file_.write(data, n);
    } catch (const std::exception& e) {
      error_ = e.what();
      THttpCli* client = &client_;
      QTimer::singleShot(0, context_, [client] { client->Abort(); });
    }
  }
  // Raises the write failure, if there was one.
  void check() const {
    if (!error_.empty()) throw Exception(error_);
  }

 private:
  FileSink& file_;
  THttpCli& client_;
  QObject* context_;
  std::string error_;
};

QLabel* makePanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setTextFormat(Qt::PlainText);
  panel->setAlignment(Qt::AlignCenter);
  panel->setMinimumHeight(panel->sizeHint().height() + 8);
  return panel;
}

}  // namespace

TFromWebForm::TFromWebForm(QWidget* parent) : QDialog(parent) {
  setObjectName("FromWebForm");
  setWindowTitle("Open from Web");
  // A fixed border and no buttons on the title bar: the download ends with
  // Cancel or by itself.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  URLInfo = makePanel(this, "URLInfo");
  URLInfo->setFixedWidth(380);
  QPalette p = URLInfo->palette();
  p.setColor(QPalette::WindowText, QColor(128, 0, 0));
  URLInfo->setPalette(p);
  Panel1 = makePanel(this, "Panel1");
  Panel1->setFixedWidth(380);
  outer->addWidget(URLInfo);
  outer->addWidget(Panel1);

  auto* buttons = new QHBoxLayout;
  bOk = new QPushButton("Ok", this);
  bOk->setObjectName("bOk");
  bOk->setEnabled(false);
  bCancel = new QPushButton("Cancel", this);
  bCancel->setObjectName("bCancel");
  buttons->addStretch(1);
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);
  buttons->addStretch(1);
  outer->addLayout(buttons);

  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &TFromWebForm::reject);

  HttpCli1.Accept = "*/*";
  HttpCli1.Connection = "Close";
  HttpCli1.ProxyPort = "80";
  HttpCli1.NoCache = false;
  HttpCli1.ContentTypePost = "application/x-www-form-urlencoded";
  HttpCli1.MultiThreaded = false;
  HttpCli1.OnHeaderEnd = [this](THttpCli* c) { HttpCli1HeaderEnd(c); };
  HttpCli1.OnDocData = [this](THttpCli* c, const char* b, int n) { HttpCli1DocData(c, b, n); };
  HttpCli1.OnDocEnd = [this](THttpCli* c) { HttpCli1DocEnd(c); };

  adjustSize();
  centerOnScreen(this);
}

TFromWebForm::~TFromWebForm() = default;

std::string TFromWebForm::TempFileName(std::string_view tempDir) {
  std::string name(tempDir);
  while (!name.empty() && name.back() == '/')
    name.pop_back();
  return name + "/" + kTempFileName;
}

void TFromWebForm::SetStatus(const std::string& text) {
  const QString shown = toDisplay(text);
  Panel1->setText(shown);
  emit statusChanged(shown);
}

bool TFromWebForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) StartSoon();
  return QDialog::event(e);
}

void TFromWebForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Where no window manager makes the dialog active, showing it starts the
  // download all the same.
  StartSoon();
}

void TFromWebForm::StartSoon() {
  if (started_) return;
  QMetaObject::invokeMethod(
      this, [this] { runShowingErrors([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TFromWebForm::FormActivate() {
  // Activated again (a message box shown during the download has closed):
  // the download of this showing runs already, or has ended.
  if (started_ || !isVisible()) return;
  started_ = true;
  downloading_ = true;
  try {
    const std::string host(AuthorityOf(SplitURLView(FURL).Host));
    FResultFile.clear();
    const std::string name = TempFileName(tempDirectory());
    HttpCli1.URL = FURL;
    if (settings().UseProxy) {
      HttpCli1.Proxy = settings().Proxy;
      HttpCli1.ProxyPort = settings().ProxyPort;
    }
    // Made afresh: whatever was left or planted at the name goes first, so the
    // page never lands in a file that a link there points to.
    file_ = std::make_unique<FileSink>(name, FileSink::Existing::Replace);
    DownloadSink sink(*file_, HttpCli1, this);
    HttpCli1.RcvdStream = &sink;
    SetStatus("Connecting to: " + host);
    bOk->setEnabled(false);
    try {
      HttpCli1.Get();
      sink.check();
      file_->close();
      FResultFile = name;
      FResultURL = HttpCli1.FinalURL();
      QApplication::beep();
      SetStatus("Done. Received " + toDecimal(file_->size()) + " bytes");
      bOk->setEnabled(true);
      bOk->setFocus();
    } catch (const EHttpException&) {
      SetStatus("Failed : " + toDecimal(HttpCli1.StatusCode()) + " " + HttpCli1.ReasonPhrase());
      sink.check();
    }
  } catch (...) {
    FResultFile.clear();
    Finish();
    throw;
  }
  Finish();
}

void TFromWebForm::Finish() {
  file_.reset();
  HttpCli1.RcvdStream = nullptr;
  downloading_ = false;
  QDialog::reject();
}

void TFromWebForm::reject() {
  if (downloading_) {
    bCancelClick();
    return;
  }
  // Nothing runs (yet): no download may start after this.
  started_ = true;
  bCancelClick();
  QDialog::reject();
}

void TFromWebForm::bCancelClick() {
  cancelled_ = true;
  HttpCli1.Abort();
  bOk->setEnabled(true);
  bCancel->setEnabled(false);
  FResultFile.clear();
}

void TFromWebForm::HttpCli1HeaderEnd(THttpCli* Sender) {
  FContentLength = Sender->ContentLength();
}

void TFromWebForm::HttpCli1DocData(THttpCli* Sender, const char*, int) {
  std::string text = "Received " + toDecimal(Sender->RcvdCount());
  if (FContentLength > 0) text += " on " + toDecimal(FContentLength);
  SetStatus(text + " bytes");
}

void TFromWebForm::HttpCli1DocEnd(THttpCli* Sender) {
  // After Cancel the body is incomplete and the user knows why: its type is
  // not worth a complaint.
  if (cancelled_ || refused_) return;
  if (Sender->ContentType().find("text/html") != std::string::npos) return;
  refused_ = true;
  // Aborted before the box is shown: while the box waits for the user the
  // request would otherwise finish as a success.
  HttpCli1.Abort();
  showErrorBox("\"" + Sender->URL + "\"\r\n is not text/html but " + Sender->ContentType());
}

void CreateFromWebForm(QWidget* parent) {
  FromWebParent = parent;
  if (!FromWebForm) FromWebForm = new TFromWebForm(parent);
}

TFromWebForm* CurrentFromWebForm() {
  return FromWebForm.data();
}

std::string DownloadFromWeb(const std::string& URL, std::string* pageURL) {
  // One download at a time: a call made while one runs (from inside its
  // event loop) would write the same file.
  static bool running = false;
  if (running) return {};
  running = true;
  struct Done {
    ~Done() { running = false; }
  } done;
  if (!FromWebForm) FromWebForm = new TFromWebForm(FromWebParent);
  std::unique_ptr<TFromWebForm> form(FromWebForm.data());
  FromWebForm = nullptr;
  form->FURL = URL;
  form->URLInfo->setText(toDisplay(URL));
  form->FContentLength = 0;
  form->exec();
  if (pageURL) *pageURL = form->FResultFile.empty() ? std::string() : form->FResultURL;
  return form->FResultFile;
}

}  // namespace sifterly
