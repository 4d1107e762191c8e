// The 17 default entries report exactly what they reported before the value
// kinds for today's pages came: on each real page in tests/data, every tag
// text and URL in order, as recorded in tests/data/default-reports/ (one
// "tag<TAB>URL" line per report, base http://h/d/).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/Files.h"
#include "core/extract/HTMLImport.h"

using namespace sifterly;

namespace {

std::string reports(const std::string& page, THTMLImport::TScanMode mode, std::size_t readSize) {
  THTMLImport imp;
  EXPECT_TRUE(imp.loadHTMLFromFile(page));
  imp.setBaseURL("http://h/d/");
  imp.setScanMode(mode, readSize);
  std::string out;
  imp.OnImportURL = [&out](THTMLImport&, const std::string& lab, const std::string& url) {
    out += lab + "\t" + url + "\n";
  };
  imp.Import();
  return out;
}

TEST(DefaultReports, AreTheRecordedOnesOnTheRealPages) {
  const std::filesystem::path data = SIFTERLY_TEST_DATA;
  int pages = 0;
  for (const auto& recorded : std::filesystem::directory_iterator(data / "default-reports")) {
    const std::string name = recorded.path().stem().string();  // the page's file name
    std::filesystem::path page = data / "pages" / name;
    if (!std::filesystem::exists(page)) page = data / name;
    const auto expected = readWholeFile(recorded.path().string());
    ASSERT_TRUE(expected) << recorded.path();
    ASSERT_FALSE(expected->empty()) << name;
    EXPECT_EQ(reports(page.string(), THTMLImport::TScanMode::Fast, 0), *expected) << name;
    EXPECT_EQ(reports(page.string(), THTMLImport::TScanMode::Reference, 3), *expected) << name;
    ++pages;
  }
  EXPECT_EQ(pages, 5);
}

}  // namespace
