/*
 * Builds a batch's rows from URLs with proposed local names, turns a row into a SendItem with a
 * folder and a bare file name, and records what became of each row. Send keeps the index of each
 * usable row beside its item, so the outcomes handover returns land on the rows they belong to.
 */
#include "core/handoff/SendBatch.h"

#include "core/base/Text.h"
#include "core/handoff/SendNaming.h"
#include "core/url/UrlParts.h"

namespace sifterly {

SendBatch::SendBatch(std::vector<std::string> urls, bool dirFromURL) {
  rows_.reserve(urls.size());
  for (std::string& url : urls) {
    // The empty folder argument makes the proposal a path relative to the batch's folder.
    std::string name = ProposedFileName(url, "", dirFromURL);
    rows_.push_back({std::move(url), std::move(name), {}, std::nullopt});
  }
}

std::optional<SendItem> SendBatch::Item(std::size_t i, std::string* error) const {
  auto fail = [error](const char* reason) -> std::optional<SendItem> {
    if (error) *error = reason;
    return std::nullopt;
  };
  if (folder_.empty()) return fail("No folder to save to");
  const Row& row = rows_[i];
  // Other schemes, and anything that could pass for a program's option,
  // never reach a manager or a command.
  const std::string host = lowerAscii(SplitURLView(row.url).Host);
  bool web = false;
  for (std::string_view scheme : {"http://", "https://", "ftp://"})
    web = web || (startsWith(host, scheme) && host.size() > scheme.size());
  if (!web) return fail("Only http, https and ftp URLs can be sent");
  SendItem item{row.url, folder_, {}, row.referer};
  // Trailing slashes go but a lone "/" stays: "/dl//" becomes "/dl".
  while (item.Dir.size() > 1 && item.Dir.back() == '/')
    item.Dir.pop_back();
  // The segments of the local name, the last one the file's name.
  std::string_view rest = row.localName;
  // For example "x/../dir//a.zip" gives the segments x, dir and a.zip, so ".." cannot climb above
  // the folder.
  std::vector<std::string_view> segments;
  while (true) {
    const std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (!segment.empty() && segment != "." && segment != "..") segments.push_back(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // A name ending in "/" names a folder, not a file.
  if (segments.empty() || row.localName.back() == '/') return fail("No file name to save as");
  item.Name = std::string(segments.back());
  // A name a program could take for one of its options.
  if (item.Name.front() == '-') item.Name.insert(0, "_");
  segments.pop_back();
  for (std::string_view s : segments) {
    // A root folder already ends in "/", so it gives "/dir" rather than "//dir".
    if (item.Dir != "/") item.Dir += '/';
    item.Dir += s;
  }
  return item;
}

void SendBatch::Send(const Handover& handover) {
  std::vector<SendItem> items;
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    std::string error;
    if (std::optional<SendItem> item = Item(i, &error)) {
      items.push_back(std::move(*item));
      rows.push_back(i);
    } else {
      rows_[i].outcome = SendOutcome{false, error};
    }
  }
  // With no usable row, handover is never called.
  if (items.empty()) return;
  const std::vector<SendOutcome> outcomes = handover(items);
  // Fewer outcomes than items leave the remaining rows "Not sent"; extra outcomes are ignored.
  for (std::size_t k = 0; k < rows.size(); ++k)
    rows_[rows[k]].outcome = k < outcomes.size() ? outcomes[k] : SendOutcome{false, "Not sent"};
}

std::size_t SendBatch::TakenCount() const {
  std::size_t n = 0;
  for (const Row& row : rows_)
    if (row.outcome && row.outcome->Taken) ++n;
  return n;
}

std::vector<std::string> SendBatch::TakenURLs() const {
  std::vector<std::string> urls;
  for (const Row& row : rows_)
    if (row.outcome && row.outcome->Taken) urls.push_back(row.url);
  return urls;
}

}  // namespace sifterly
