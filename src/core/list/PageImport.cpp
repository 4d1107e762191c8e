#include "core/list/PageImport.h"

#include <cerrno>
#include <exception>

#include "core/base/Exception.h"
#include "core/extract/HTMLImport.h"
#include "core/list/LinkList.h"

namespace sifterly {

namespace {

std::string messageOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    return e.message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

// The end of every run: the document is not needed once its links are
// listed; the rows are sorted before the batch ends, so that the batch's end
// has nothing left to sort.
class ImportBatch {
 public:
  ImportBatch(LinkList& list, THTMLImport& importer) : list_(list), importer_(importer) {
    list_.BeginUpdate();
  }
  ~ImportBatch() {
    importer_.clearHTML();
    list_.SortByColumn(ColHost, true);
    list_.EndUpdate();
  }
  ImportBatch(const ImportBatch&) = delete;
  ImportBatch& operator=(const ImportBatch&) = delete;

 private:
  LinkList& list_;
  THTMLImport& importer_;
};

}  // namespace

void ImportPageIntoList(LinkList& list, THTMLImport& importer, const PageImport& how) {
  ImportBatch batch(list, importer);
  if (how.clear) list.Clear();
  std::optional<PageImport::Document> document = how.document();
  if (!document) return;
  importer.setBaseURL(document->base);
  if (document->bytes)
    importer.setHTMLText(std::move(*document->bytes));
  else if (!importer.loadHTMLFromFile(document->path, document->zeroAt)) {
    const int error = errno;
    throw EDocumentUnreadable(document->path, error);
  }
  try {
    importer.Import();
  } catch (...) {
    how.importFailed(messageOf(std::current_exception()));
  }
}

}  // namespace sifterly
