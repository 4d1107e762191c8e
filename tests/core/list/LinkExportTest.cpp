// The export formats, each read back by a real consumer where Debian has
// one: Python's csv and json modules, aria2c and curl fetching from a
// loopback server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/base/Exception.h"
#include "core/handoff/DownloadNames.h"
#include "core/list/LinkExport.h"
#include "core/list/LinkList.h"
#include "support/Loopback.h"
#include "support/PythonHttpServer.h"
#include "support/TempDir.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// The pointers refer to the list's own rows, in display order, so the list must outlive them.
std::vector<const LinkRecord*> rowsOf(const LinkList& list) {
  std::vector<const LinkRecord*> rows;
  for (std::size_t i = 0; i < list.Count(); ++i)
    rows.push_back(&list.Row(i));
  return rows;
}

// Runs a program to its end (at most 30 s); its exit status, with its
// standard output and error in output.
int run(const std::vector<std::string>& argv, const TempDir& dir, std::string& output) {
  // A log left by an earlier run is removed first, so that the output holds only this run. A
  // failed unlink when there is no log is harmless.
  const std::string log = dir.file("run.log");
  ::unlink(log.c_str());
  ChildProcess child(argv, log);
  const int status = child.wait(30000);
  output = readFile(log);
  return status;
}

// Every field Python's reader finds, one per line; bytes read as Latin-1 so
// that none is changed on the way.
const char kCsvFields[] =
    "import csv,sys\n"
    "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
    "  for row in csv.reader(f, strict=True):\n"
    "    sys.stdout.buffer.write(('|'.join(row) + '\\n').encode('latin-1'))\n";

// The assertion checks that each object has exactly these keys in this order; a failure makes
// python3 exit nonzero.
const char kJsonFields[] =
    "import json,sys\n"
    "with open(sys.argv[1], encoding='utf-8') as f:\n"
    "  for row in json.load(f):\n"
    "    keys = ['URL', 'Host', 'Dir', 'File name', 'Ext', 'Tag']\n"
    "    assert list(row) == keys, list(row)\n"
    "    sys.stdout.buffer.write(('|'.join(row[k] for k in keys) + '\\n').encode('utf-8'))\n";

}  // namespace

// The first URL carries a comma, quotes and a query. The second holds UTF-8 "é" and a lone 0xFF
// byte that is not UTF-8.
TEST(LinkExport, TextCsvAndJsonReadBackField_for_field) {
  LinkList list;
  list.AddLink("http://h/a,b/\"q\".zip?x=1", "A HREF");
  list.AddLink("http://h/caf\xc3\xa9/\xff.png", "IMG SRC");
  const auto rows = rowsOf(list);

  // Text export writes one unchanged URL per LF-ended line, and nothing at all for no rows.
  EXPECT_EQ(LinkExporter(ExportFormat::Text, {}).Text(rows),
            "http://h/a,b/\"q\".zip?x=1\nhttp://h/caf\xc3\xa9/\xff.png\n");
  EXPECT_EQ(LinkExporter(ExportFormat::Text, {}).Text({}), "");

  TempDir dir;
  const std::string csv = dir.file("links.csv"), json = dir.file("links.json");
  LinkExporter(ExportFormat::Csv, {}).WriteFile(csv, rows);
  LinkExporter(ExportFormat::Json, {}).WriteFile(json, rows);
  // The 33 characters are the 30-character header, CRLF, then the quote opening the first row.
  // That row is the comma URL, since "a" sorts before "c", and it must be quoted.
  EXPECT_EQ(readFile(csv).substr(0, 33), "URL,Host,Dir,File name,Ext,Tag\r\n\"");

  std::string out;
  ASSERT_EQ(run({"python3", "-c", kCsvFields, csv}, dir, out), 0) << out;
  // Host is scheme and host, Dir keeps both slashes, File name keeps the query, and Ext leaves the
  // query out.
  EXPECT_EQ(out,
            "URL|Host|Dir|File name|Ext|Tag\n"
            "http://h/a,b/\"q\".zip?x=1|http://h|/a,b/|\"q\".zip?x=1|.zip|A HREF\n"
            "http://h/caf\xc3\xa9/\xff.png|http://h|/caf\xc3\xa9/|\xff.png|.png|IMG SRC\n");
  // JSON holds UTF-8 only: the byte that is none comes as its escape.
  ASSERT_EQ(run({"python3", "-c", kJsonFields, json}, dir, out), 0) << out;
  // Only the 0xFF byte changes, written as %FF in the URL and File name columns.
  EXPECT_EQ(out,
            "http://h/a,b/\"q\".zip?x=1|http://h|/a,b/|\"q\".zip?x=1|.zip|A HREF\n"
            "http://h/caf\xc3\xa9/%FF.png|http://h|/caf\xc3\xa9/|%FF.png|.png|IMG SRC\n");

  // An empty export is still a document of its kind.
  EXPECT_EQ(LinkExporter(ExportFormat::Json, {}).Text({}), "[]\n");
}

TEST(LinkExport, DownloadToolsFetchEveryRowToItsProposedName) {
  TempDir dir;
  const std::string site = dir.file("site");
  ASSERT_EQ(::mkdir(site.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((site + "/pub").c_str(), 0700), 0);
  dir.write("site/pub/a.zip", "zip bytes");
  dir.write("site/b c.txt", "text with a blank in its name");
  dir.write("site/x.bin", "binary");
  PythonHttpServer server(site);

  LinkList list;
  list.AddLink(server.url("/pub/a.zip"), "A HREF");
  list.AddLink(server.url("/b%20c.txt"), "A HREF");
  list.AddLink(server.url("/x.bin?v=1"), "A HREF");
  const auto rows = rowsOf(list);
  // Dots and the colon of the server's address become underscores; with port 8000 the folder would
  // be "127_0_0_1_8000".
  const std::string host = "127_0_0_1_" + std::to_string(server.port());

  // aria2, with Dir from URL: each file below a folder named after its host
  // and directory.
  const std::string aria = dir.file("aria"), input = dir.file("links.aria2");
  // The second argument turns on Dir from URL. The encoded blank is saved as "b c.txt", and the
  // query of "x.bin?v=1" is left out of the name.
  LinkExporter(ExportFormat::Aria2, SendDialogNaming(aria, true)).WriteFile(input, rows);
  std::string out;
  ASSERT_EQ(
      run({"aria2c", "--no-conf", "--quiet=true", "--allow-overwrite=true", "-i", input}, dir, out),
      0)
      << out << readFile(input);
  EXPECT_EQ(readFile(aria + "/" + host + "/pub/a.zip"), "zip bytes");
  EXPECT_EQ(readFile(aria + "/" + host + "/b c.txt"), "text with a blank in its name");
  EXPECT_EQ(readFile(aria + "/" + host + "/x.bin"), "binary");

  // curl, without: every file right in the folder.
  const std::string curl = dir.file("curl"), config = dir.file("links.curl");
  // With Dir from URL off, the host folder is not used and each file lands right in the folder.
  LinkExporter(ExportFormat::Curl, SendDialogNaming(curl, false)).WriteFile(config, rows);
  ASSERT_EQ(run({"curl", "-q", "-sS", "-K", config}, dir, out), 0) << out << readFile(config);
  EXPECT_EQ(readFile(curl + "/a.zip"), "zip bytes");
  EXPECT_EQ(readFile(curl + "/b c.txt"), "text with a blank in its name");
  EXPECT_EQ(readFile(curl + "/x.bin"), "binary");
}

TEST(LinkExport, MetalinkNamesEveryFileOnce) {
  TempDir dir;
  const std::string site = dir.file("site");
  ASSERT_EQ(::mkdir(site.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((site + "/v2").c_str(), 0700), 0);
  dir.write("site/a.zip", "one");
  dir.write("site/v2/a.zip", "two");
  dir.write("site/page.txt", "amp");
  PythonHttpServer server(site);

  LinkList list;
  list.AddLink(server.url("/a.zip"), "A HREF");
  list.AddLink(server.url("/v2/a.zip"), "A HREF");
  list.AddLink(server.url("/page.txt?a=1&b=<2>"), "A HREF");
  const std::string meta = dir.file("links.meta4"), into = dir.file("into");
  // Here aria2c's -d picks the folder. Both "a.zip" rows would take the same name, so the second
  // must come out as "a-2.zip". The "&" and "<" in the third URL must be escaped for the XML to
  // load at all.
  LinkExporter(ExportFormat::Metalink, SendDialogNaming("/not/used", false))
      .WriteFile(meta, rowsOf(list));
  std::string out;
  ASSERT_EQ(run({"aria2c", "--no-conf", "--quiet=true", "-M", meta, "-d", into}, dir, out), 0)
      << out << readFile(meta);
  EXPECT_EQ(readFile(into + "/a.zip"), "one");
  EXPECT_EQ(readFile(into + "/a-2.zip"), "two");
  EXPECT_EQ(readFile(into + "/page.txt"), "amp");
}

TEST(LinkExport, ReportsAFileItCannotCreateAndReplacesAWholeOne) {
  TempDir dir;
  LinkList list;
  list.AddLink("http://h/a.zip", "A HREF");
  const std::string path = dir.file("no/such/folder/x.txt");
  // The try block lets the Exception's message be checked, and FAIL catches a write that throws
  // nothing.
  try {
    LinkExporter(ExportFormat::Text, {}).WriteFile(path, rowsOf(list));
    FAIL() << "no failure reported";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Cannot create file " + path);
  }
  const std::string old = dir.write("old.txt", "old");
  // An existing file is replaced as a whole, not appended to.
  LinkExporter(ExportFormat::Text, {}).WriteFile(old, rowsOf(list));
  EXPECT_EQ(readFile(old), "http://h/a.zip\n");
}

TEST(LinkExport, FormatNames) {
  // Each name maps to a format and back to the same name; an unknown name gives nullopt.
  for (const char* name : {"text", "csv", "json", "aria2", "curl", "metalink"}) {
    const auto format = ExportFormatNamed(name);
    ASSERT_TRUE(format) << name;
    EXPECT_STREQ(ExportFormatName(*format), name);
  }
  EXPECT_EQ(ExportFormatNamed("xml"), std::nullopt);
}
