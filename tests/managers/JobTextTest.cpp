/*
 * Checks the text helpers used when jobs are handed to download managers. They parse a quoted URL
 * item, parse key=value job text, derive a file name and a target folder from a URL, decide which
 * URLs may be fetched, and escape log fields. Every test is a table or a list of standalone calls
 * with no shared state.
 */
#include <gtest/gtest.h>

#include "managers/DuplonJob.h"
#include "managers/HarvexItem.h"
#include "managers/JobLog.h"
#include "managers/JobNames.h"

using namespace sifterly::managers;

namespace {

TEST(HarvexItem, TheQuotedUrlAndOptionallyTheQuotedFileName) {
  struct Case {
    const char* item;
    bool job;
    const char* url;
    const char* fileName;
  };
  // The file name starts at the last quoted comma. In the fourth case, the URL keeps the inner
  // quoted comma and empty quotes, and the file is "/dl/a b,c.zip".
  const Case cases[] = {
      {"\"http://h/a.zip\"", true, "http://h/a.zip", ""},
      {"\"http://h/a.zip\",\"/dl/a.zip\"", true, "http://h/a.zip", "/dl/a.zip"},
      // Nothing is escaped: a quote inside the URL stays, the last "," between
      // quotes starts the file name.
      {"\"http://h/a\"b.zip\"", true, "http://h/a\"b.zip", ""},
      {"\"http://h/?x=\",\"\",\"/dl/a b,c.zip\"", true, "http://h/?x=\",\"", "/dl/a b,c.zip"},
      {"\"http://h/a.zip\",\"\"", true, "http://h/a.zip", ""},
      {"http://h/a.zip", false, "", ""},
      {"\"\"", false, "", ""},
      {"\"", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    auto item = parseHarvexItem(c.item);
    // The fields are compared only when an item was parsed. Text without surrounding quotes, a
    // lone pair of quotes, a single quote and an empty string all give no item.
    ASSERT_EQ(item.has_value(), c.job) << c.item;
    if (!item) continue;
    EXPECT_EQ(item->url, c.url) << c.item;
    EXPECT_EQ(item->fileName, c.fileName) << c.item;
  }
}

TEST(DuplonJob, NamedLinesInAnyOrderAndLineBreak) {
  // Keys may come in any order, a value is split at its first "=" (so Info keeps "a=b"), and lines
  // may end in CRLF.
  auto job = parseDuplonJob("SaveAs=a.zip\r\nStoreIn=/dl/x\r\nInfo=a=b\r\nURL=http://h/a.zip");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->saveAs, "a.zip");
  EXPECT_EQ(job->storeIn, "/dl/x");
  EXPECT_EQ(job->info, "a=b");
  EXPECT_EQ(job->url, "http://h/a.zip");

  // Keys match in any case, unknown keys are ignored, and a job needs only the URL.
  job = parseDuplonJob("info=\nurl=http://h/\nOther=1\n");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->url, "http://h/");
  EXPECT_EQ(job->saveAs, "");

  // Text without a URL line gives no job.
  EXPECT_FALSE(parseDuplonJob("Info=x\r\nSaveAs=a"));
  EXPECT_FALSE(parseDuplonJob(""));
}

TEST(JobNames, TheUrlsFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/dir/a.zip", "a.zip"},       {"http://h/dir/a.zip?x=1/2#top", "a.zip"},
      {"http://h/dir/a%20b.zip", "a b.zip"}, {"http://h/dir/a%2Fb", "a_b"},
      {"http://h/dir/", "index.html"},       {"http://h", "index.html"},
      {"http://h/..", "index.html"},         {"http://h/%2E%2E", "index.html"},
  };
  for (const auto& [url, name] : cases)
    EXPECT_EQ(fileNameOfUrl(url), name) << url;
}

TEST(JobNames, OnlyHttpUrlsAreFetched) {
  EXPECT_TRUE(fetchableUrl("http://h/a"));
  EXPECT_TRUE(fetchableUrl("HTTP://h"));
  // The scheme matches in any case but must be plain http followed by a host. https and ftp are
  // refused.
  EXPECT_FALSE(fetchableUrl("http://"));
  EXPECT_FALSE(fetchableUrl("ftp://h/a"));
  EXPECT_FALSE(fetchableUrl("https://h/a"));
  EXPECT_FALSE(fetchableUrl("h/a"));
}

TEST(JobNames, NumberedNamesAndTargets) {
  EXPECT_EQ(numberedFileName("a.tar.gz", 0), "a.tar.gz");
  // The number goes before the last dot. Zero leaves the name as it is, no dot appends the number,
  // and a leading dot is not treated as an extension.
  EXPECT_EQ(numberedFileName("a.tar.gz", 2), "a.tar(2).gz");
  EXPECT_EQ(numberedFileName("README", 1), "README(1)");
  EXPECT_EQ(numberedFileName(".profile", 1), ".profile(1)");

  struct Case {
    const char* file;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"", "/dl", "a.zip"},
      {"/x/y/b.bin", "/x/y", "b.bin"},
      {"sub/b.bin", "/dl/sub", "b.bin"},
      {"/x/y/", "/x/y", "a.zip"},
      {"/b.bin", "/", "b.bin"},
  };
  for (const Case& c : cases) {
    // An empty file uses the default folder and the URL's own name. A relative path is joined
    // under "/dl", and a trailing slash keeps the folder but takes the URL's name.
    JobTarget t = jobTarget(c.file, "/dl", "http://h/a.zip");
    EXPECT_EQ(t.folder, c.folder) << c.file;
    EXPECT_EQ(t.name, c.name) << c.file;
  }
}

TEST(JobLog, FieldsNeverBreakALine) {
  // Tab, CR, LF and backslash get short escapes, and the other control bytes, including 0x7F,
  // become \xNN. Bytes at or above 0x80 pass through unchanged.
  EXPECT_EQ(JobLog::escape("a\tb\r\nc\\d\x01\x7F"), "a\\tb\\r\\nc\\\\d\\x01\\x7F");
  EXPECT_EQ(JobLog::escape("h\xC3\xA9"), "h\xC3\xA9");
}

}  // namespace
