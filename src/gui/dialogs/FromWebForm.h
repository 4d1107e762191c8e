#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/HttpCli.h"

class QLabel;
class QPushButton;

namespace sifterly {

class FileSink;

// The web download dialog, "Open from Web": fetches the page at one URL into
// the temporary file "sfimport.htm" in the program's private temporary
// folder, showing where it connects and how much has arrived, and refuses a
// page that is not served as "text/html". The download starts when the dialog
// becomes active and the dialog closes itself when it has ended; Cancel (or
// Escape) aborts it at any moment.
class TFromWebForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFromWebForm(QWidget* parent = nullptr);
  ~TFromWebForm() override;

  // Controls and the client, by their component names.
  QLabel* URLInfo = nullptr;
  QLabel* Panel1 = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;
  THttpCli HttpCli1;

  std::string FURL;                 // the URL to fetch
  std::string FResultFile;          // the file handed back; empty unless the download succeeded
  std::string FResultURL;           // the page's address after redirects, with FResultFile
  std::int64_t FContentLength = 0;  // announced by the server; 0 when none

  // The download of FURL (runs once per showing).
  void FormActivate();
  void bCancelClick();
  void HttpCli1HeaderEnd(THttpCli* Sender);
  void HttpCli1DocData(THttpCli* Sender, const char* Buffer, int Len);
  void HttpCli1DocEnd(THttpCli* Sender);

  // The status line.
  void SetStatus(const std::string& text);
  // True from the start of the download until it has ended.
  bool Downloading() const { return downloading_; }

  // tempDir joined with "sfimport.htm", with one "/" between the two.
  static std::string TempFileName(std::string_view tempDir);

 signals:
  // Every text the status line shows, in order.
  void statusChanged(const QString& text);

 public slots:
  // Escape and a close request cancel a running download instead of leaving
  // it behind; the dialog closes once the download has ended.
  void reject() override;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // Runs FormActivate from the event loop, unless this showing's download
  // has begun already.
  void StartSoon();
  // The end of every download: the file closed, the client without stream,
  // the dialog closed.
  void Finish();

  bool started_ = false;  // this showing's download has begun
  bool downloading_ = false;
  bool cancelled_ = false;          // the user pressed Cancel
  bool refused_ = false;            // the content type was refused
  std::unique_ptr<FileSink> file_;  // the temporary file while the download runs
};

// The web download dialog made at start-up, parented to the main window.
// DownloadFromWeb uses it, and makes one anew when none exists.
void CreateFromWebForm(QWidget* parent);
// The dialog the next DownloadFromWeb will show, if one has been made.
TFromWebForm* CurrentFromWebForm();
// Fetches URL into the temporary file and returns its name, or an empty
// string when the download failed, was refused or was cancelled. Shows the
// download dialog modally and returns once it has closed; the dialog is
// destroyed afterwards, so no response state carries over.
// With pageURL, the address the page was fetched from after redirects goes
// there (empty when the download failed).
std::string DownloadFromWeb(const std::string& URL, std::string* pageURL = nullptr);

}  // namespace sifterly
