/*
 * Tests ImportPageIntoList, which runs THTMLImport over one document and turns each reported URL
 * into a list row. Importing wires the importer's OnImportURL to AddLink and collects importFailed
 * messages. The tests check that the list is cleared first when asked and that the work happens
 * inside a batch ending sorted by host ascending. An import failure is reported without losing
 * rows, while an unreadable document throws after the list was already cleared.
 */
#include "core/list/PageImport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/extract/HTMLImport.h"
#include "core/list/LinkList.h"
#include "support/TempDir.h"

using namespace sifterly;

namespace {

// A list and an importer wired the way the window and the command line wire
// them: every URL reported becomes a row.
struct Importing {
  LinkList list;
  THTMLImport importer;
  std::vector<std::string> failures;
  PageImport how;

  Importing() {
    // The importer's label becomes the row's tag.
    importer.OnImportURL = [this](THTMLImport&, const std::string& lab, const std::string& url) {
      list.AddLink(url, lab);
    };
    how.importFailed = [this](const std::string& message) { failures.push_back(message); };
  }
  std::vector<std::string> urls() const {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < list.Count(); ++i)
      all.push_back(list.GetURL(i));
    return all;
  }
};

TEST(PageImport, ClearsImportsAndEndsSortedByHostOutsideTheBatch) {
  test::TempDir dir;
  const std::string page = dir.write(
      "page.htm", "<a href=\"http://z/1.htm\">\n<img src=\"b.gif\">\r<a href=\"http://a/2.htm\">");
  Importing run;
  run.list.AddLink("http://old/x.htm", "Custom");
  run.list.SortByColumn(ColDir, false);
  run.how.clear = true;
  // Called inside the batch, after the old row was removed.
  run.how.document = [&]() -> std::optional<PageImport::Document> {
    EXPECT_TRUE(run.list.InBatch());
    EXPECT_EQ(run.list.Count(), 0u);  // emptied before the document is asked for
    return PageImport::Document{page, "http://h/d/", std::nullopt};
  };
  ImportPageIntoList(run.list, run.importer, run.how);
  EXPECT_EQ(run.urls(),
            (std::vector<std::string>{"http://a/2.htm", "http://h/d/b.gif", "http://z/1.htm"}));
  EXPECT_FALSE(run.list.InBatch());
  EXPECT_EQ(run.list.LastSortColumn(), ColHost);
  EXPECT_TRUE(run.list.Ascending());
  EXPECT_TRUE(run.failures.empty());
  EXPECT_EQ(run.importer.HTMLBytes(), "");  // the document is dropped

  // Without clearing, given bytes instead of a file.
  run.how.clear = false;
  // The third field carries the page bytes, so no file is read.
  run.how.document = [] {
    return std::optional<PageImport::Document>(
        PageImport::Document{"", "", std::string("<a href=\"http://m/3.htm\">")});
  };
  ImportPageIntoList(run.list, run.importer, run.how);
  EXPECT_EQ(run.list.Count(), 4u);
  EXPECT_EQ(run.list.GetURL(2), "http://m/3.htm");
}

TEST(PageImport, AFailedImportKeepsItsRowsAndAnUnreadableDocumentThrows) {
  test::TempDir dir;
  Importing run;
  // Both links still become rows: the failure goes to importFailed instead of escaping.
  run.importer.setLabels({"A HREF", ""});  // the empty entry fails at the first tag
  run.how.document = [&] {
    return std::optional<PageImport::Document>(PageImport::Document{
        dir.write("p.htm", "<a href=\"http://b/1\"><a href=\"http://a/2\">"), "", {}});
  };
  ImportPageIntoList(run.list, run.importer, run.how);
  EXPECT_EQ(run.failures, std::vector<std::string>{"List index out of bounds (0)"});
  EXPECT_EQ(run.urls(), (std::vector<std::string>{"http://a/2", "http://b/1"}));
  EXPECT_FALSE(run.list.InBatch());

  run.how.document = [&] {
    return std::optional<PageImport::Document>(
        PageImport::Document{dir.file("missing.htm"), "", {}});
  };
  try {
    ImportPageIntoList(run.list, run.importer, run.how);
    ADD_FAILURE() << "no exception";
  } catch (const EDocumentUnreadable& e) {
    EXPECT_EQ(e.message(), "Cannot open file " + dir.file("missing.htm"));
    EXPECT_EQ(e.error(), ENOENT);
  }
  EXPECT_FALSE(run.list.InBatch());
  // The list was emptied before the read failed, so the earlier rows are gone.
  EXPECT_EQ(run.list.Count(), 0u);  // cleared before the document was read
}

}  // namespace
