#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/base/Exception.h"

namespace sifterly {

class LinkList;
class THTMLImport;

// "Cannot open file PATH": the document of a page import cannot be read;
// error is the errno that tells why.
class EDocumentUnreadable : public Exception {
 public:
  EDocumentUnreadable(const std::string& path, int error)
      : Exception("Cannot open file " + path), error_(error) {}
  int error() const { return error_; }

 private:
  int error_;
};

// How one page goes into the link list: what ImportPageIntoList asks of its
// caller.
struct PageImport {
  struct Document {
    std::string path;  // the file to read
    std::string base;  // the base URL of its relative links (may be empty)
    // The document's bytes when they were read already (standard input);
    // path is then not read.
    std::optional<std::string> bytes;
    // When set, gets the offset of the zero byte that ends the file read
    // from path (std::string::npos for none).
    std::size_t* zeroAt = nullptr;
  };

  // Empty the list first.
  bool clear = true;
  // Called once the list is in its batch (and emptied): the document to
  // import, or nullopt when there is none (the list got its rows otherwise,
  // or a download did not succeed). What it throws ends the run like a
  // document that cannot be read.
  std::function<std::optional<Document>()> document;
  // Called when the import itself fails (a line too long for the tokenizer,
  // an empty tag list entry, an error while a row is added), with the
  // failure's message; the rows found until then stay.
  std::function<void(const std::string& message)> importFailed;
};

// The page-into-list sequence of an Open, the same for the window and the
// command line: the list in one batch, emptied when asked; the document read
// into importer, its base set and Import run, each URL reported becoming a
// row through the URL handler the caller bound to importer; then, on every
// way out, the document dropped, the rows sorted by Host ascending and the
// batch ended. A document that cannot be read throws EDocumentUnreadable.
void ImportPageIntoList(LinkList& list, THTMLImport& importer, const PageImport& how);

}  // namespace sifterly
