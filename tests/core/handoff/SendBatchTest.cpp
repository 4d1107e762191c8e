// A batch for the managers that take many URLs at once: the proposed local
// names, the user's edits, and the URLs whose rows leave the list.
#include <gtest/gtest.h>

#include "core/handoff/SendBatch.h"

using namespace sifterly;

// Without dirFromURL the name is the URL's last segment without query or fragment, or the host
// folder name plus ".htm". With it, the host folder (dots and port colon made "_") and the path
// are prefixed, and ".." segments are dropped.
TEST(SendBatch, ProposesTheSendDialogsNamesBelowTheFolder) {
  SendBatch plain({"http://h.x/dir/a.zip?x=1", "http://h.x/", "ftp://h/d/b.tar#top"}, false);
  EXPECT_EQ(plain.LocalName(0), "a.zip");
  EXPECT_EQ(plain.LocalName(1), "h_x.htm");
  EXPECT_EQ(plain.LocalName(2), "b.tar");
  SendBatch nested({"http://h.x:81/dir/sub/a.zip", "http://h/../../etc/pw.txt"}, true);
  EXPECT_EQ(nested.LocalName(0), "h_x_81/dir/sub/a.zip");
  EXPECT_EQ(nested.LocalName(1), "h/etc/pw.txt");

  // Item joins the folder with the name's directory part into Dir, without a trailing slash, and
  // keeps only the last component as Name.
  nested.SetFolder("/home/u/Downloads/");
  nested.SetReferer(0, "http://h.x:81/dir/");
  std::string error;
  auto item = nested.Item(0, &error);
  ASSERT_TRUE(item) << error;
  EXPECT_EQ(item->URL, "http://h.x:81/dir/sub/a.zip");
  EXPECT_EQ(item->Dir, "/home/u/Downloads/h_x_81/dir/sub");
  EXPECT_EQ(item->Name, "a.zip");
  EXPECT_EQ(item->Referer, "http://h.x:81/dir/");
}

// Edited names lose any leading "/", "." and ".." segments and empty segments, and stay below the
// folder; a name that ends in "/" or has no last component is refused.
TEST(SendBatch, EditedNamesStayInsideTheFolder) {
  SendBatch batch({"http://h/a.zip"}, false);
  batch.SetFolder("/dl");
  const struct {
    const char* name;
    const char* dir;
    const char* file;  // nullptr: refused
  } cases[] = {
      {"b.zip", "/dl", "b.zip"},
      {"x/y/b.zip", "/dl/x/y", "b.zip"},
      {"../../etc/b.zip", "/dl/etc", "b.zip"},
      {"/abs//./b.zip", "/dl/abs", "b.zip"},
      {"-rf", "/dl", "_-rf"},  // never taken for a program's option
      {"sub/", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"..", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    batch.SetLocalName(0, c.name);
    std::string error;
    auto item = batch.Item(0, &error);
    if (!c.file) {
      EXPECT_FALSE(item) << c.name;
      EXPECT_EQ(error, "No file name to save as") << c.name;
      continue;
    }
    ASSERT_TRUE(item) << c.name << ": " << error;
    EXPECT_EQ(item->Dir, c.dir) << c.name;
    EXPECT_EQ(item->Name, c.file) << c.name;
  }
}

// Before SetFolder no item can be built; after it, only http, https and ftp rows are handed to the
// callback, and the others get the scheme error without being handed.
TEST(SendBatch, SendsWhatCanBeSentAndKeepsEveryOutcome) {
  SendBatch batch({"http://h/1.zip", "mailto:x@y", "https://h/2.zip", "-o/etc/x", "ftp://h/3.zip",
                   "http://h/1.zip"},
                  false);
  std::string error;
  EXPECT_FALSE(batch.Item(0, &error));
  EXPECT_EQ(error, "No folder to save to");
  batch.SetFolder("/dl");
  std::vector<std::string> handed;
  batch.Send([&](const std::vector<SendItem>& items) {
    std::vector<SendOutcome> outcomes;
    for (const SendItem& item : items) {
      handed.push_back(item.URL);
      outcomes.push_back({item.URL != "ftp://h/3.zip", "refused"});
    }
    return outcomes;
  });
  EXPECT_EQ(handed, (std::vector<std::string>{"http://h/1.zip", "https://h/2.zip", "ftp://h/3.zip",
                                              "http://h/1.zip"}));
  EXPECT_EQ(batch.Outcome(1)->Error, "Only http, https and ftp URLs can be sent");
  EXPECT_EQ(batch.Outcome(3)->Error, "Only http, https and ftp URLs can be sent");
  EXPECT_EQ(batch.Outcome(4)->Error, "refused");
  // Rows 0, 2 and 5 succeed.
  EXPECT_EQ(batch.TakenCount(), 3u);
  // A URL listed twice comes back twice: both of its rows go.
  EXPECT_EQ(batch.TakenURLs(),
            (std::vector<std::string>{"http://h/1.zip", "https://h/2.zip", "http://h/1.zip"}));
}
