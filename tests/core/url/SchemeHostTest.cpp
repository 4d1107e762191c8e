#include "core/url/SchemeHost.h"

#include <gtest/gtest.h>

#include "core/url/UrlParts.h"

namespace sifterly {
namespace {

struct SchemeCase {
  const char* url;
  bool startsWithHttp;  // StartsWithScheme(Host, "http://")
  bool namesHttpHost;   // NamesSchemeAndHost(Host, "http://")
  const char* authority;
};

// Every check asks the Host part that SplitURL cuts, so a "://" further on
// (in a query, or after a non-scheme) never counts.
TEST(SchemeHost, AnswersForTheHostPartOfAUrl) {
  const SchemeCase cases[] = {
      {"http://example.org/a.htm", true, true, "example.org"},
      {"HTTP://Example.org", true, true, "Example.org"},
      {"http://", true, false, ""},
      {"http:///path", true, false, ""},
      {"https://h/", false, false, "h"},
      {"ftp://user@h:21/f", false, false, "user@h:21"},
      {"example.org/http://x", false, false, ""},
      {"1http://h/", false, false, ""},
      {"", false, false, ""},
  };
  for (const SchemeCase& c : cases) {
    const std::string_view host = SplitURLView(c.url).Host;
    EXPECT_EQ(StartsWithScheme(host, "http://"), c.startsWithHttp) << c.url;
    EXPECT_EQ(NamesSchemeAndHost(host, "http://"), c.namesHttpHost) << c.url;
    EXPECT_EQ(AuthorityOf(host), c.authority) << c.url;
  }
}

TEST(SchemeHost, AuthorityOfATextWithoutSchemeIsTheWholeText) {
  EXPECT_EQ(AuthorityOf("cache.lan:3128"), "cache.lan:3128");
}

}  // namespace
}  // namespace sifterly
