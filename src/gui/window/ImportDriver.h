#pragma once

#include <QObject>
#include <string>

namespace sifterly {

class THTMLImport;
class TSifterlyForm;

// The Open command of the main window: from the user's choice of a document
// to a filled list. It runs the open document dialog, fetches a web page
// into the temporary file when asked to, reads a ".sfy" file as a link list
// and hands any other document to the window's link importer, whose three
// events it handles: each URL found becomes a row.
class ImportDriver : public QObject {
  Q_OBJECT

 public:
  // Binds the importer's events of form to this object's handlers.
  explicit ImportDriver(TSifterlyForm& form);

  // The Open command.
  void ImportHTML();
  // Opens a file dropped on the window as Open opens a local file: a ".sfy"
  // file as a link list, any other as a page; without a base, and without
  // clearing the list.
  void OpenDropped(const std::string& path);

  // The importer's handlers. The end handler also runs directly after a
  // failed import, since the importer does not fire it then.
  void SifterlyImportURL(THTMLImport& Sender, const std::string& Lab, const std::string& URL);
  void SifterlyStartImport(THTMLImport& Sender);
  void SifterlyEndImport(THTMLImport& Sender);

  // What the last Open chose, kept from one Open to the next.
  std::string CurrentURL;  // the base typed for a local file, the page's URL for a fetched one
  std::string FDocFile;    // the local file, or the temporary file of a fetched page
  bool FFromWeb = false;   // the last Open fetched a page

 private:
  // Loads the file's lines into the importer; "Cannot open file %s" when it
  // cannot be read.
  void LoadDocument(const std::string& path);
  // The import with its failure handling: "Importing failed", then the end
  // handler.
  void RunImport();
  // What Open does once the document is chosen.
  void Open(bool Clear);
  // The steps that end every Open that was not cancelled.
  void Finish();

  TSifterlyForm& form_;
};

}  // namespace sifterly
