#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/base/Prompts.h"
#include "core/list/LinkList.h"

namespace sifterly {

class VersionStore;

// Adds every line of the text of a link-list file to list (tag "Custom"), in
// one batch, as a load does.
void AddLinkListText(LinkList& list, std::string_view text);

// Recognises a link-list file by its extension ".sfy", ASCII case ignored.
bool IsLinkListFile(std::string_view path);

// The text of a link-list file for the rows of list: each URL in display
// order followed by CR LF.
std::string LinkListText(const LinkList& list);

// The link-list file of the main window: the current file name (FFileName)
// and the caption that names it, and saving and loading the list.
class LinkListFile {
 public:
  // Asked "File <name> already exists. Append?" before a save onto an existing
  // file; answers Yes (append), No (replace) or Cancel.
  using AskAppend = std::function<MsgAnswer(const std::string& question)>;

  explicit LinkListFile(LinkList& list) : list_(list) {}

  // The full path of the file last saved or loaded; empty when there is none.
  const std::string& FileName() const { return FFileName; }
  // Save as sets the chosen path before saving.
  void SetFileName(std::string path) { FFileName = std::move(path); }
  // Makes path the current file and names it in the caption, as a load
  // does; an empty path gives "Sifterly" again.
  void Name(std::string path);
  // Before a save replaces a file, its content is kept in versions (not
  // owned; none by default). A copy that cannot be made does not stop the
  // save.
  void KeepVersionsIn(VersionStore* versions) { versions_ = versions; }
  // "Sifterly" until the first successful save or load, then
  // "Sifterly [name]" with the file name of that save or load.
  const std::string& Caption() const { return caption_; }

  // Writes the list to FileName(), completely or not at all. When the file
  // exists and NoPrompt is false, ask decides: Yes puts the file's lines
  // before the rows, No replaces the file, Cancel clears FileName() and
  // writes nothing (returns false). Without ask, AskThroughPrompts asks.
  // Throws Exception "Cannot open file %s"
  // when the file to append to cannot be read, "Cannot create file %s" when
  // it cannot be written; the old file then stays as it was, and neither the
  // caption nor FileName() changes.
  bool SaveLinkList(bool NoPrompt, const AskAppend& ask = {});
  // Adds every line of the file at Path to the list (tag "Custom") in one
  // batch, without clearing it; then FileName() is Path. Throws Exception
  // "Cannot open file %s" before any row is added.
  void LoadLinkList(const std::string& Path);
  // The offset of the zero byte that ended the file of the last load (the
  // rest of the file is not read), or std::string::npos when none did.
  std::size_t ZeroByteAt() const { return zeroByteAt_; }

  static std::string AppendQuestion(std::string_view path);
  // Asks the append question through the prompts seam: a warning box with
  // Yes, No and Cancel, Escape answering Cancel.
  static MsgAnswer AskThroughPrompts(const std::string& question);

 private:
  void SetCaption();

  LinkList& list_;
  VersionStore* versions_ = nullptr;
  std::string FFileName;
  std::string caption_ = "Sifterly";
  std::size_t zeroByteAt_ = std::string::npos;
};

}  // namespace sifterly
