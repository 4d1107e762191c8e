// The local file names the send dialogs propose, and what they let be sent.
#include <gtest/gtest.h>

#include "core/handoff/SendNaming.h"

using namespace sifterly;

namespace {

struct Proposal {
  const char* url;
  const char* folder;
  bool dirFromURL;
  const char* expected;
};

TEST(SendNaming, ProposedFileNames) {
  const Proposal cases[] = {
      // The query goes, with a "/" just before it; so does a fragment.
      {"http://h/dir/page.cgi/?q=1", "/dl/", false, "/dl/page.cgi"},
      {"http://h/dir/page.cgi?q=/x/y.zip", "/dl/", false, "/dl/page.cgi"},
      {"http://h/a.htm#top", "/dl/", false, "/dl/a.htm"},
      // No file part: the host's folder name with ".htm".
      {"http://h/", "/dl/", false, "/dl/h.htm"},
      {"http://a.b.c:8080/", "/dl/", false, "/dl/a_b_c_8080.htm"},
      {"http://h/?q=1", "/dl/", false, "/dl/h.htm"},
      // A file part that is only a fragment, or names a folder.
      {"http://h/#x.htm", "/dl/", false, "/dl/h.htm"},
      {"http://h/x/..", "/dl/", false, "/dl/h.htm"},
      // Without a folder the bare name.
      {"http://h/a.zip", "", false, "a.zip"},
      // Dir from URL: the host's folder, then the URL's directory.
      {"http://h.x/dir/a.zip", "/dl/", true, "/dl/h_x/dir/a.zip"},
      {"http://h.x/a.zip", "/dl/", true, "/dl/h_x/a.zip"},
      {"http://h.x/", "/dl/", true, "/dl/h_x/h_x.htm"},
      {"http://h.x/p/q.cgi/?a=/b/", "/dl/", true, "/dl/h_x/p/q.cgi"},
      {"http://h/a.zip", "", true, "h/a.zip"},
      // A last directory segment without "." is a folder too; the name never
      // runs into it.
      {"http://h/dir/readme", "/dl/", true, "/dl/h/dir/readme/h.htm"},
      {"http://h", "/dl/", true, "/dl/h/h.htm"},
      // Segments that would climb out of the folder, or name none, go.
      {"http://h/../../etc/x.conf", "/dl/", true, "/dl/h/etc/x.conf"},
      {"http://h/a/./b//c/x.zip", "/dl/", true, "/dl/h/a/b/c/x.zip"},
      {"http:///x/a.zip", "", true, "x/a.zip"},
  };
  for (const Proposal& c : cases)
    EXPECT_EQ(ProposedFileName(c.url, c.folder, c.dirFromURL), c.expected)
        << c.url << " " << c.dirFromURL;
}

TEST(SendNaming, HostFolderNameAndLocalSubFolder) {
  EXPECT_EQ(HostFolderName("http://a.b.c:8080"), "a_b_c_8080");
  EXPECT_EQ(HostFolderName("ftp://user:pw@h.org"), "user_pw@h_org");
  EXPECT_EQ(HostFolderName(""), "");
  EXPECT_EQ(LocalSubFolder("http://h", "/dir/", false), "");
  EXPECT_EQ(LocalSubFolder("http://h", "/dir/", true), "h/dir/");
  EXPECT_EQ(LocalSubFolder("http://h", "/", true), "h/");
  EXPECT_EQ(LocalSubFolder("", "dir/", true), "dir/");
  EXPECT_EQ(LocalSubFolder("", "/", true), "");
}

TEST(SendNaming, WhatMaySend) {
  for (const char* url : {"http://h", "HTTP://h/a.zip", "ftp://h/", "Ftp://x"})
    EXPECT_TRUE(IsSendableURL(url)) << url;
  for (const char* url : {"", "http://", "https://h/a.zip", "h/a.zip", "mailto:x", "file:///a"})
    EXPECT_FALSE(IsSendableURL(url)) << url;

  EXPECT_EQ(LastComponent("/dl/x/a.zip"), "a.zip");
  EXPECT_EQ(LastComponent("/dl/x/"), "");
  EXPECT_EQ(LastComponent("a.zip"), "a.zip");
  EXPECT_TRUE(IsValidFileName("a b(1).zip"));
  EXPECT_TRUE(IsValidFileName(""));
  for (const char* bad : {"a<b", "a>b", "a\"b", "a[1]", "a|b"})
    EXPECT_FALSE(IsValidFileName(bad)) << bad;
}

}  // namespace
