#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/handoff/SendItem.h"

namespace sifterly {

// A download manager beside the two original ones that takes a batch of
// URLs: aria2 over JSON-RPC, KGet over the session bus, uGet through its
// command line, or a command the user defined (its template).
struct DownloadEndpoint {
  enum class Kind { Aria2, KGet, UGet, Command };
  Kind kind = Kind::Aria2;
  std::string commandTemplate;  // Kind::Command only

  // The name the Send to menu shows: "aria2", "KGet", "uGet", or the
  // command's template.
  std::string Caption() const;
  // The name on sifterly-cli's command line: "aria2", "kget", "uget",
  // "command"; nullopt for another word.
  static std::optional<Kind> KindNamed(std::string_view name);
};

// uGet's program, and its command line for one URL: the folder, the file
// name, the page the link came from when known, then the URL.
inline constexpr const char* kUGetProgram = "uget-gtk";
std::vector<std::string> UGetArguments(const SendItem& item);

}  // namespace sifterly
