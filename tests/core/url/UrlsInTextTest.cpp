/*
 * FindURLsInText collects http, https and ftp addresses of any letter case from free text,
 * skipping other schemes, ones glued to a preceding letter and ones without a host.
 */
#include <gtest/gtest.h>

#include "core/url/UrlsInText.h"

using namespace sifterly;

TEST(UrlsInText, FindsEveryWebURLInMixedText) {
  const std::string text =
      "See http://a.example/x.zip, and (https://b.example/y?q=1).\r\n"
      "FTP://c.example/pub/\tnot mailto:me@x or file:///etc/passwd\n"
      "<https://d.example/page_(1)> \"http://e.example/\xe9t\xe9\" xhttp://no.example "
      "http:// nothing http:///none ok: http://f.example/end.";
  // Trailing ",", ")", "." and quotes are dropped, but a ")" balanced inside the URL stays, as in
  // page_(1), and high bytes are kept.
  EXPECT_EQ(FindURLsInText(text),
            (std::vector<std::string>{"http://a.example/x.zip", "https://b.example/y?q=1",
                                      "FTP://c.example/pub/", "https://d.example/page_(1)",
                                      "http://e.example/\xe9t\xe9", "http://f.example/end"}));
  EXPECT_TRUE(FindURLsInText("").empty());
  EXPECT_TRUE(FindURLsInText("no links here: ://").empty());
}
