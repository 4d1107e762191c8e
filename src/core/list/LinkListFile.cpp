#include "core/list/LinkListFile.h"

#include <vector>

#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/base/Text.h"
#include "core/list/VersionStore.h"

namespace sifterly {

namespace {

const char kCustomTag[] = "Custom";

}  // namespace

void AddLinkListText(LinkList& list, std::string_view text) {
  // One batch: the rows are sorted once at its end instead of once per line,
  // which leaves them in the same order.
  std::vector<std::string_view> lines;
  forEachLine(text, [&lines](std::string_view line) { lines.push_back(line); });
  list.AddLinks(lines, kCustomTag);
}

bool IsLinkListFile(std::string_view path) {
  return equalsIgnoreCase(extractFileExt(path), ".sfy");
}

std::string LinkListText(const LinkList& list) {
  const std::size_t n = list.Count();
  std::size_t size = 0;
  for (std::size_t i = 0; i < n; ++i)
    size += list.Row(i).URL().size() + 2;
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < n; ++i) {
    text += list.Row(i).URL();
    text += "\r\n";
  }
  return text;
}

std::string LinkListFile::AppendQuestion(std::string_view path) {
  return "File " + extractFileName(path) + " already exists. Append?";
}

MsgAnswer LinkListFile::AskThroughPrompts(const std::string& question) {
  return prompts().message({question, "Warning", MsgIcon::Warning, MsgButtons::YesNoCancel});
}

bool LinkListFile::SaveLinkList(bool NoPrompt, const AskAppend& ask) {
  std::string text;
  if (!NoPrompt && fileExists(FFileName)) {
    const std::string question = AppendQuestion(FFileName);
    MsgAnswer answer = ask ? ask(question) : AskThroughPrompts(question);
    if (answer == MsgAnswer::Cancel) {
      FFileName.clear();
      return false;
    }
    if (answer == MsgAnswer::Yes) {
      std::optional<std::string> old = readWholeFile(FFileName);
      if (!old) throw Exception("Cannot open file " + FFileName);
      // The old lines come first, with their breaks made CR LF and anything
      // after a zero byte dropped, as the reader sees them.
      text.reserve(old->size() + 2);
      forEachLine(*old, [&text](std::string_view line) {
        text += line;
        text += "\r\n";
      });
    }
  }
  text += LinkListText(list_);
  // The file about to be replaced is kept first; the user's save goes on
  // even when no copy can be made (a full or read-only state folder).
  if (versions_ && !FFileName.empty()) versions_->Keep(FFileName);
  if (FFileName.empty() || !AtomicFile::writeWhole(FFileName, text))
    throw Exception("Cannot create file " + FFileName);
  SetCaption();
  return true;
}

void LinkListFile::LoadLinkList(const std::string& Path) {
  std::optional<std::string> text = readWholeFile(Path);
  if (!text) throw Exception("Cannot open file " + Path);
  zeroByteAt_ = zeroByteOffset(*text);
  AddLinkListText(list_, *text);
  FFileName = Path;
  SetCaption();
}

void LinkListFile::Name(std::string path) {
  FFileName = std::move(path);
  if (FFileName.empty())
    caption_ = "Sifterly";
  else
    SetCaption();
}

void LinkListFile::SetCaption() {
  caption_ = "Sifterly [" + extractFileName(FFileName) + "]";
}

}  // namespace sifterly
