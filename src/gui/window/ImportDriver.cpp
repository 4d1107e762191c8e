#include "gui/window/ImportDriver.h"

#include <unistd.h>

#include <QCoreApplication>
#include <utility>

#include "core/base/Exception.h"
#include "core/base/Prompts.h"
#include "core/extract/HTMLImport.h"
#include "core/list/LinkListFile.h"
#include "core/url/UrlReference.h"
#include "gui/dialogs/FromWebForm.h"
#include "gui/dialogs/OpenHTMLForm.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/EndpointDispatch.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"

namespace sifterly {

ImportDriver::ImportDriver(TSifterlyForm& form) : QObject(&form), form_(form) {
  THTMLImport& importer = form.Sifterly;
  importer.OnImportURL = [this](THTMLImport& s, const std::string& lab, const std::string& url) {
    SifterlyImportURL(s, lab, url);
  };
  importer.OnStartImport = [this](THTMLImport& s) { SifterlyStartImport(s); };
  importer.OnEndImport = [this](THTMLImport& s) { SifterlyEndImport(s); };
}

void ImportDriver::ImportHTML() {
  bool Clear = false;
  if (OpenHTMLDialog(CurrentURL, FDocFile, Clear, FFromWeb, &form_) != 1) return;
  Open(Clear);
}

void ImportDriver::OpenDropped(const std::string& path) {
  // A dropped file joins the rows listed (nothing is cleared by a drop) and
  // has no base; the base typed for the next Open stays as it was.
  const std::string base = std::exchange(CurrentURL, std::string());
  FDocFile = path;
  FFromWeb = false;
  try {
    Open(false);
  } catch (...) {
    CurrentURL = base;
    throw;
  }
  CurrentURL = base;
}

void ImportDriver::Open(bool Clear) {
  THTMLImport& importer = form_.Sifterly;
  LinkList& list = form_.List();
  list.BeginUpdate();
  try {
    if (Clear) list.Clear();
    if (!FFromWeb && IsLinkListFile(FDocFile)) {
      form_.File().LoadLinkList(FDocFile);
      form_.setWindowTitle(toDisplay(form_.File().Caption()));
    } else if (!FFromWeb) {
      importer.setBaseURL(CurrentURL);
      LoadDocument(FDocFile);
      RunImport();
    } else {
      std::string pageURL;
      FDocFile = DownloadFromWeb(CurrentURL, &pageURL);
      if (!FDocFile.empty()) {
        // Relative links of a fetched page are resolved against its folder,
        // where it was found after redirects; panel 1 keeps the address
        // asked for.
        importer.setBaseURL(PageFolder(pageURL));
        LoadDocument(FDocFile);
        RunImport();
      } else {
        CurrentURL.clear();
      }
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void ImportDriver::LoadDocument(const std::string& path) {
  if (!form_.Sifterly.loadHTMLFromFile(path)) throw Exception("Cannot open file " + path);
}

void ImportDriver::RunImport() {
  THTMLImport& importer = form_.Sifterly;
  try {
    importer.Import();
  } catch (...) {
    showErrorBox("Importing failed");
    SifterlyEndImport(importer);
  }
}

void ImportDriver::Finish() {
  // The document is not needed once its links are listed.
  form_.Sifterly.clearHTML();
  LinkList& list = form_.List();
  list.SortByColumn(ColHost, true);
  list.EndUpdate();
  // A list file read, or a list cleared before a download that failed,
  // changes the count without an import to show it.
  form_.UpdateCount();
  form_.SetStatusText(1, CurrentURL.empty() ? "Base URL not defined" : "Base URL: " + CurrentURL);
}

void ImportDriver::SifterlyImportURL(THTMLImport&, const std::string& Lab, const std::string& URL) {
  const LinkRecord* row = form_.List().AddLink(URL, Lab);
  // The download managers that take a referer get the fetched page.
  if (row && FFromWeb) form_.EndpointDispatch().NotePage(row->URL(), CurrentURL);
}

void ImportDriver::SifterlyStartImport(THTMLImport&) {
  form_.ListView()->setCursor(Qt::WaitCursor);
  form_.SetStatusText(0, "Parsing...");
  // Draws the text before the scan, which lets nothing through until it
  // ends. A click queued meanwhile waits for the end rather than starting a
  // second command inside this one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportDriver::SifterlyEndImport(THTMLImport&) {
  // Only the temporary file of a fetched page goes; a local document never.
  if (FFromWeb && !FDocFile.empty()) ::unlink(FDocFile.c_str());
  form_.ListView()->unsetCursor();
  form_.SetStatusText(0, "");
  form_.UpdateCount();
}

}  // namespace sifterly
