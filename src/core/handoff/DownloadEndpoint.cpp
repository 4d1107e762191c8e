/*
 * Maps an endpoint's kind to the caption the Send to menu shows, maps a command-line word back to
 * a kind, and builds uGet's argument list for one item.
 */
#include "core/handoff/DownloadEndpoint.h"

namespace sifterly {

std::string DownloadEndpoint::Caption() const {
  switch (kind) {
    case Kind::Aria2:
      return "aria2";
    case Kind::KGet:
      return "KGet";
    case Kind::UGet:
      return "uGet";
    case Kind::Command:
      break;
  }
  // Kind::Command, and any value outside the enum, falls through to the user's template text.
  return commandTemplate;
}

std::optional<DownloadEndpoint::Kind> DownloadEndpoint::KindNamed(std::string_view name) {
  if (name == "aria2") return Kind::Aria2;
  if (name == "kget") return Kind::KGet;
  if (name == "uget") return Kind::UGet;
  if (name == "command") return Kind::Command;
  return std::nullopt;
}

std::vector<std::string> UGetArguments(const SendItem& item) {
  std::vector<std::string> args{kUGetProgram, "--quiet", "--folder=" + item.Dir,
                                "--filename=" + item.Name};
  if (!item.Referer.empty()) args.push_back("--http-referer=" + item.Referer);
  args.push_back(item.URL);
  return args;
}

}  // namespace sifterly
