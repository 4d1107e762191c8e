/*
 * Checks IsWebAddress, PageFolder and ProxyForAddress, which picks a proxy for a URL from a
 * ProxyEnvironment holding the http proxy, the https proxy and a no-proxy list, in that order.
 */
#include "core/url/WebAddress.h"

#include <gtest/gtest.h>

#include "core/url/UrlReference.h"

using namespace sifterly;

// Only http or https, in any case, with a non-empty host counts; a leading blank fails.
TEST(WebAddress, HttpAndHttpsWithAHost) {
  for (const char* yes : {"http://h", "HTTPS://host.example/a/b.htm", "https://1.2.3.4:8443"})
    EXPECT_TRUE(IsWebAddress(yes)) << yes;
  for (const char* no : {"", "http://", "https://", "ftp://h/", " http://h/", "httpx://h/",
                         "file:///etc/passwd", "h/page.htm"})
    EXPECT_FALSE(IsWebAddress(no)) << no;
}

TEST(WebAddress, FolderIsTheBaseOfThePage) {
  struct {
    const char* url;
    const char* folder;
  } cases[] = {
      {"http://h", "http://h"},
      {"https://h:8443", "https://h:8443"},
      {"https://h/", "https://h/"},
      {"https://h/docs/guide", "https://h/docs/"},
      {"https://h/docs/page.htm?q=a/b#x/y", "https://h/docs/"},
      {"http://h?q=/x", "http://h"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PageFolder(c.url), c.folder) << c.url;
}

TEST(WebAddress, ProxyFromTheEnvironment) {
  // The proxy loses its scheme and trailing slash; no-proxy entries are split at commas with
  // blanks allowed and match by domain suffix with or without a leading dot, ignoring case, user
  // info and port, so notother.example still goes through the proxy.
  const ProxyEnvironment env{"http://plain.proxy:3128/", "secure.proxy:8080",
                             "localhost, .internal.example,other.example"};
  struct {
    const char* url;
    const char* proxy;
  } cases[] = {
      {"http://site.example/a.htm", "plain.proxy:3128"},
      {"https://site.example/a.htm", "secure.proxy:8080"},
      {"HTTPS://site.example/", "secure.proxy:8080"},
      {"http://localhost:8000/", ""},
      {"http://LOCALHOST/", ""},
      {"https://a.internal.example/", ""},
      {"https://internal.example/", ""},
      {"http://user@other.example:81/", ""},
      {"http://sub.other.example/", ""},
      {"http://notother.example/", "plain.proxy:3128"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProxyForAddress(c.url, env), c.proxy) << c.url;

  // User info is dropped and a missing port becomes 1080; https with no https proxy gets none, and
  // "*" turns every proxy off.
  EXPECT_EQ(ProxyForAddress("http://h/", {"user:pw@p.example", "", ""}), "p.example:1080");
  EXPECT_EQ(ProxyForAddress("https://h/", {"p.example:1", "", ""}), "");
  EXPECT_EQ(ProxyForAddress("http://h/", {"p.example:1", "", "*"}), "");
}
