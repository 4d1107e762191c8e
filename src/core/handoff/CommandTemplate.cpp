/*
 * Parses a shell-like command line into words made of literal text and placeholder pieces, then
 * fills them per item. Parse handles single and double quotes and backslash escapes, and
 * recognises {url}, {dir}, {name}, {referer} and {list}. It rejects an empty command, a
 * placeholder in the program name, a command with no URL slot, and {list} mixed with per-URL
 * slots. Fill joins each word's pieces into one argument.
 */
#include "core/handoff/CommandTemplate.h"

#include <utility>

namespace sifterly {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<CommandTemplate> CommandTemplate::Parse(std::string_view text, std::string* error) {
  auto fail = [error](std::string reason) -> std::optional<CommandTemplate> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  CommandTemplate t;
  t.text_ = std::string(text);
  Word word;
  std::string literal;
  bool inWord = false;
  auto flushLiteral = [&] {
    if (!literal.empty()) word.push_back({Slot::Text, std::move(literal)});
    literal.clear();
  };
  // inWord lets an empty quoted word such as '' still become an empty argument, while a run of
  // blanks adds no word.
  auto endWord = [&] {
    flushLiteral();
    if (inWord) t.words_.push_back(std::move(word));
    word.clear();
    inWord = false;
  };
  // A placeholder at text[i] ("{name}"): its slot and length, or nullopt for
  // an ordinary brace; an unknown "{letters}" is an error.
  struct Found {
    Slot slot;
    std::size_t length;
  };
  std::string unknown;
  // Only names of lowercase letters count: "{URL}", "{}" and "{a b}" stay literal text, while
  // "{foo}" sets unknown and fails the parse.
  auto placeholderAt = [&](std::size_t i) -> std::optional<Found> {
    std::size_t close = text.find('}', i);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = text.substr(i + 1, close - i - 1);
    if (name.empty()) return std::nullopt;
    for (char c : name)
      if (c < 'a' || c > 'z') return std::nullopt;
    static const std::pair<std::string_view, Slot> kNames[] = {
        {"url", Slot::Url},         {"dir", Slot::Dir},   {"name", Slot::Name},
        {"referer", Slot::Referer}, {"list", Slot::List},
    };
    for (const auto& [n, slot] : kNames)
      if (n == name) return Found{slot, close - i + 1};
    unknown = "{" + std::string(name) + "}";
    return std::nullopt;
  };

  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside single quotes no escape or blank is special, but a brace still reaches the
    // placeholder check below, so '{url}' is still filled.
    if (quote == '\'') {
      if (c == '\'') {
        quote = 0;
        continue;
      }
    } else if (c == '\\' && i + 1 < text.size() &&
               (quote == 0 || text[i + 1] == '"' || text[i + 1] == '\\' || text[i + 1] == '{')) {
      literal += text[++i];
      inWord = true;
      continue;
    } else if (quote == '"' && c == '"') {
      quote = 0;
      continue;
    } else if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
      inWord = true;
      continue;
    } else if (quote == 0 && isBlank(c)) {
      endWord();
      continue;
    }
    if (c == '{') {
      if (auto found = placeholderAt(i)) {
        flushLiteral();
        word.push_back({found->slot, {}});
        inWord = true;
        // The loop's ++i supplies the last step: "{url}" has length 5, so i moves 4 here and 1
        // more.
        i += found->length - 1;
        continue;
      }
      if (!unknown.empty()) return fail("Unknown placeholder " + unknown + " in the command");
    }
    literal += c;
    inWord = true;
  }
  if (quote) return fail("The command has an unclosed quote");
  endWord();

  if (t.words_.empty()) return fail("The command is empty");
  for (const Piece& p : t.words_.front())
    if (p.slot != Slot::Text) return fail("The program name cannot hold a placeholder");
  bool perUrl = false;
  bool hasUrl = false;
  for (const Word& w : t.words_)
    for (const Piece& p : w) {
      if (p.slot == Slot::List) t.usesList_ = true;
      if (p.slot == Slot::Url) hasUrl = true;
      if (p.slot == Slot::Url || p.slot == Slot::Name || p.slot == Slot::Referer) perUrl = true;
    }
  if (t.usesList_ && perUrl)
    return fail(
        "{list} runs one command for all URLs: it cannot go with {url}, {name} or {referer}");
  if (!t.usesList_ && !hasUrl) return fail("The command takes no URL: use {url} or {list}");
  return t;
}

std::vector<std::string> CommandTemplate::Fill(const SendItem& item,
                                               const std::string& listFile) const {
  std::vector<std::string> args;
  args.reserve(words_.size());
  for (const Word& w : words_) {
    std::string arg;
    for (const Piece& p : w) {
      switch (p.slot) {
        case Slot::Text:
          arg += p.text;
          break;
        case Slot::Url:
          arg += item.URL;
          break;
        case Slot::Dir:
          arg += item.Dir;
          break;
        case Slot::Name:
          arg += item.Name;
          break;
        case Slot::Referer:
          arg += item.Referer;
          break;
        case Slot::List:
          arg += listFile;
          break;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::vector<std::string> CommandTemplate::ArgumentsFor(const SendItem& item) const {
  return Fill(item, {});
}

std::vector<std::string> CommandTemplate::ArgumentsForList(const std::string& listFile,
                                                           const std::string& folder) const {
  // Only Dir is set; Parse guarantees a {list} template never uses URL, Name or Referer, so their
  // empty defaults are never read.
  SendItem batch;
  batch.Dir = folder;
  return Fill(batch, listFile);
}

}  // namespace sifterly
