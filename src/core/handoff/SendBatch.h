#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/handoff/SendItem.h"

namespace sifterly {

// The URLs of one send to a download manager that takes a whole batch (aria2,
// KGet, uGet, a command), with the local name proposed for each, which the
// user may edit, and what became of each once sent.
//
// A local name is a path below the batch's folder ("h_x/dir/a.zip" with "Dir
// from URL" on, "a.zip" without): the same proposal the send dialogs of the
// two specified managers make. Its folder segments "", "." and ".." are
// dropped when it is used, so that no name leads outside the folder.
class SendBatch {
 public:
  SendBatch(std::vector<std::string> urls, bool dirFromURL);

  // The absolute folder every file goes below.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }

  std::size_t Count() const { return rows_.size(); }
  const std::string& URL(std::size_t i) const { return rows_[i].url; }
  const std::string& LocalName(std::size_t i) const { return rows_[i].localName; }
  void SetLocalName(std::size_t i, std::string name) { rows_[i].localName = std::move(name); }
  void SetReferer(std::size_t i, std::string referer) { rows_[i].referer = std::move(referer); }

  // What to hand over for row i, or nullopt with the reason in *error (no
  // folder, no file name in the local name).
  std::optional<SendItem> Item(std::size_t i, std::string* error) const;

  // Hands every row over in one call of handover, which gets the items whose
  // local names can be used, in order, and returns one outcome per item; the
  // other rows get their reason without being handed over.
  using Handover = std::function<std::vector<SendOutcome>(const std::vector<SendItem>& items)>;
  void Send(const Handover& handover);

  void SetOutcome(std::size_t i, SendOutcome outcome) { rows_[i].outcome = std::move(outcome); }
  const std::optional<SendOutcome>& Outcome(std::size_t i) const { return rows_[i].outcome; }
  std::size_t TakenCount() const;
  // The URLs the manager took, in the batch's order: with "Delete after
  // send" their rows leave the link list.
  std::vector<std::string> TakenURLs() const;

 private:
  struct Row {
    std::string url;
    std::string localName;
    std::string referer;
    std::optional<SendOutcome> outcome;
  };
  std::vector<Row> rows_;
  std::string folder_;
};

}  // namespace sifterly
