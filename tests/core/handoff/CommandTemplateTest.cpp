// Command templates: split into arguments once, without a shell; the
// placeholders filled into the arguments afterwards.
#include <gtest/gtest.h>

#include "core/handoff/CommandTemplate.h"

using namespace sifterly;

namespace {

using Args = std::vector<std::string>;

// Its fields fill {url}, {dir}, {name} and {referer} in that order; the blank in the URL and name
// shows that a filled value stays inside one argument.
const SendItem kItem{"http://h/a b.zip", "/dl/h", "a b.zip", "http://h/page.htm"};

}  // namespace

// Quotes, backslashes and blanks split the text before any placeholder is filled. A backslash
// keeps "{url}" literal, an unclosed "{other" stays as text, and "" gives an empty argument.
TEST(CommandTemplate, SplitsLikeAShellWithoutRunningOne) {
  const struct {
    const char* text;
    Args args;
  } cases[] = {
      {"wget -P {dir} -O {name} {url}",
       {"wget", "-P", "/dl/h", "-O", "a b.zip", "http://h/a b.zip"}},
      {"  curl\t-o {dir}/{name}   {url} ", {"curl", "-o", "/dl/h/a b.zip", "http://h/a b.zip"}},
      {"x '--header=Referer: {referer}' {url}",
       {"x", "--header=Referer: http://h/page.htm", "http://h/a b.zip"}},
      {R"(x "a \"q\" \\ b" {url})", {"x", R"(a "q" \ b)", "http://h/a b.zip"}},
      {R"(x a\ b 'it'"'"'s' {url})", {"x", "a b", "it's", "http://h/a b.zip"}},
      {R"(x \{url} {other {url}x "")", {"x", "{url}", "{other", "http://h/a b.zipx", ""}},
      {"x --out={name}.part {url}", {"x", "--out=a b.zip.part", "http://h/a b.zip"}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto t = CommandTemplate::Parse(c.text, &error);
    ASSERT_TRUE(t) << c.text << ": " << error;
    // Every template here uses only per-item placeholders, so none of them counts as a list
    // template.
    EXPECT_FALSE(t->UsesList()) << c.text;
    EXPECT_EQ(t->ArgumentsFor(kItem), c.args) << c.text;
  }
}

// Filling happens after the split, so blanks, quotes, line breaks and shell signs in a URL never
// make new arguments.
TEST(CommandTemplate, HostileURLsStayOneArgument) {
  const auto t = CommandTemplate::Parse("wget -O {name} {url}", nullptr);
  ASSERT_TRUE(t);
  for (const char* url : {"http://h/a;rm -rf ~", "http://h/$(touch x)`id`", "http://h/a\nb\r\nc",
                          "http://h/'\"\\ {name}", "http://h/a|b&c>d"}) {
    // The name itself holds "$(x) {url}"; filled values are not searched again for placeholders,
    // so it arrives unchanged.
    SendItem item{url, "/dl", "$(x) {url}", ""};
    EXPECT_EQ(t->ArgumentsFor(item), (Args{"wget", "-O", "$(x) {url}", url})) << url;
  }
}

// ArgumentsForList takes the list file's path first and the directory second, as the expected
// arguments show.
TEST(CommandTemplate, ListRunsOneCommandForTheBatch) {
  const auto t = CommandTemplate::Parse("aria2c -d {dir} -i {list}", nullptr);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->UsesList());
  EXPECT_EQ(t->ArgumentsForList("/run/u/x.list", "/dl"),
            (Args{"aria2c", "-d", "/dl", "-i", "/run/u/x.list"}));
}

// Parse returns an empty result and sets the message on failure. A program name must be plain
// text, and {list} cannot be mixed with per-item placeholders.
TEST(CommandTemplate, RefusesWhatCannotRunSafely) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "The command is empty"},
      {"   ", "The command is empty"},
      {"wget 'unclosed {url}", "The command has an unclosed quote"},
      {"wget \"unclosed {url}", "The command has an unclosed quote"},
      {"wget {file} {url}", "Unknown placeholder {file} in the command"},
      {"{url}", "The program name cannot hold a placeholder"},
      {"my{dir}/tool {url}", "The program name cannot hold a placeholder"},
      {"wget -P {dir}", "The command takes no URL: use {url} or {list}"},
      {"x -i {list} {url}",
       "{list} runs one command for all URLs: it cannot go with {url}, {name} or {referer}"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CommandTemplate::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}
