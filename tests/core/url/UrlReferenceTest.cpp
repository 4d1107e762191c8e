/*
 * Tables check SplitAuthority cutting an authority into user, password, host and port, and
 * ResolveReference turning a reference into an absolute URL. Smaller cases cover ReferenceScheme,
 * PageFolder and EncodeRequestTarget. Both parameterized suites name each row Case followed by its
 * index.
 */
#include "core/url/UrlReference.h"

#include <gtest/gtest.h>

#include "core/url/RequestTarget.h"
#include "core/url/UrlAuthority.h"

using namespace sifterly;

namespace {

struct AuthorityCase {
  std::string authority;
  AuthorityParts parts;
};

class SplitAuthorityTest : public ::testing::TestWithParam<AuthorityCase> {};

TEST_P(SplitAuthorityTest, CutsUserPasswordHostAndPort) {
  const AuthorityCase& c = GetParam();
  AuthorityParts p = SplitAuthority(c.authority);
  EXPECT_EQ(p.User, c.parts.User);
  EXPECT_EQ(p.Password, c.parts.Password);
  EXPECT_EQ(p.Host, c.parts.Host);
  EXPECT_EQ(p.Port, c.parts.Port);
}

// An empty port after ":" and an empty user before "@" both come back as empty strings, and empty
// input gives four empty parts.
INSTANTIATE_TEST_SUITE_P(Table, SplitAuthorityTest,
                         ::testing::Values(AuthorityCase{"h", {"", "", "h", ""}},
                                           AuthorityCase{"h:8080", {"", "", "h", "8080"}},
                                           AuthorityCase{"u:p@h", {"u", "p", "h", ""}},
                                           AuthorityCase{"u@h:81", {"u", "", "h", "81"}},
                                           // The password keeps every ":" after the first.
                                           AuthorityCase{"u:p:q@h", {"u", "p:q", "h", ""}},
                                           // The last "@" ends the user information.
                                           AuthorityCase{"a@b@h", {"a@b", "", "h", ""}},
                                           // A ":" before the "@" is no port.
                                           AuthorityCase{"u:p@h:", {"u", "p", "h", ""}},
                                           AuthorityCase{"h:", {"", "", "h", ""}},
                                           AuthorityCase{"", {"", "", "", ""}},
                                           AuthorityCase{"@h", {"", "", "h", ""}}),
                         [](const auto& param_info) {
                           // Gives every row the name Case plus its zero-based index.
                           return "Case" + std::to_string(param_info.index);
                         });

struct ResolveCase {
  std::string base, reference, expected;
};

class ResolveReferenceTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveReferenceTest, FollowsTheRfc3986Algorithm) {
  const ResolveCase& c = GetParam();
  EXPECT_EQ(ResolveReference(c.base, c.reference), c.expected);
}

// The normal and abnormal examples of RFC 3986 section 5.4, and the
// references a redirecting server sends.
const char kBase[] = "http://a/b/c/d;p?q";
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveReferenceTest,
    ::testing::Values(
        ResolveCase{kBase, "g:h", "g:h"}, ResolveCase{kBase, "g", "http://a/b/c/g"},
        ResolveCase{kBase, "./g", "http://a/b/c/g"}, ResolveCase{kBase, "g/", "http://a/b/c/g/"},
        ResolveCase{kBase, "/g", "http://a/g"}, ResolveCase{kBase, "//g", "http://g"},
        ResolveCase{kBase, "?y", "http://a/b/c/d;p?y"},
        ResolveCase{kBase, "g?y", "http://a/b/c/g?y"},
        ResolveCase{kBase, "#s", "http://a/b/c/d;p?q#s"},
        ResolveCase{kBase, "", "http://a/b/c/d;p?q"}, ResolveCase{kBase, ".", "http://a/b/c/"},
        ResolveCase{kBase, "..", "http://a/b/"}, ResolveCase{kBase, "../g", "http://a/b/g"},
        ResolveCase{kBase, "../../../g", "http://a/g"}, ResolveCase{kBase, "/./g", "http://a/g"},
        ResolveCase{kBase, "g.", "http://a/b/c/g."}, ResolveCase{kBase, "./g/.", "http://a/b/c/g/"},
        ResolveCase{kBase, "g;x=1/../y", "http://a/b/c/y"},
        ResolveCase{kBase, "g#s/../x", "http://a/b/c/g#s/../x"},
        ResolveCase{"http://h:81/dir/page", "other/page.htm", "http://h:81/dir/other/page.htm"},
        ResolveCase{"http://h", "x", "http://h/x"},
        ResolveCase{"http://h/a", "mailto:x@y.z", "mailto:x@y.z"}),
    [](const auto& param_info) { return "Case" + std::to_string(param_info.index); });

// Only the text before the first colon counts, and only if it is a valid scheme name; a slash
// before the colon, an empty part or a leading digit gives an empty string.
TEST(ReferenceScheme, IsASchemeNameBeforeTheFirstColon) {
  EXPECT_EQ(ReferenceScheme("mailto:x@y.z"), "mailto");
  EXPECT_EQ(ReferenceScheme("HTTP://h/"), "HTTP");
  EXPECT_EQ(ReferenceScheme("javascript:go()"), "javascript");
  EXPECT_EQ(ReferenceScheme("other/page.htm"), "");
  EXPECT_EQ(ReferenceScheme("a/b:c"), "");
  EXPECT_EQ(ReferenceScheme(":x"), "");
  EXPECT_EQ(ReferenceScheme("1a:x"), "");
}

// Query and fragment are cut before the last slash is sought, so slashes in "?x=/y#f/g" do not
// count, and a URL without a path comes back unchanged.
TEST(PageFolder, EndsAtTheLastSlashOfThePath) {
  EXPECT_EQ(PageFolder("http://h/docs/guide"), "http://h/docs/");
  EXPECT_EQ(PageFolder("http://h/d/page.htm"), "http://h/d/");
  EXPECT_EQ(PageFolder("http://h/new/page.htm?x=/y#f/g"), "http://h/new/");
  EXPECT_EQ(PageFolder("http://h/"), "http://h/");
  EXPECT_EQ(PageFolder("http://h"), "http://h");
  EXPECT_EQ(PageFolder("http://h:8080"), "http://h:8080");
}

// The space, bytes from 0x80 up, and control bytes including tab, DEL and NUL become %XX with
// uppercase hex digits.
TEST(EncodeRequestTarget, EncodesBlanksControlAndHighBytesOnly) {
  EXPECT_EQ(EncodeRequestTarget("/sp ace.bin"), "/sp%20ace.bin");
  EXPECT_EQ(EncodeRequestTarget("/caf\xC3\xA9"), "/caf%C3%A9");
  EXPECT_EQ(EncodeRequestTarget(std::string("/a\tb\x7F\x01", 6)), "/a%09b%7F%01");
  // The explicit length keeps the embedded NUL that a C string would end at.
  EXPECT_EQ(EncodeRequestTarget(std::string("/n\0x", 4)), "/n%00x");
  // Already encoded, reserved and sub-delimiter bytes go out as they are.
  EXPECT_EQ(EncodeRequestTarget("/a%20b/c?x=1&y=[2]#f"), "/a%20b/c?x=1&y=[2]#f");
}

}  // namespace
