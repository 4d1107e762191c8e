#pragma once

#include <string>
#include <string_view>

namespace sifterly::managers {

// A manager's job log: one line per event, appended and never rewritten, so
// that the manager, its component library and several processes may write
// to it at once. A line is the local time and four fields, separated by tabs:
//
//   2024-05-01 12:00:00<TAB>EVENT<TAB>URL<TAB>FILE<TAB>DETAIL
//
// EVENT is "queued", "done", "failed", "refused" or "cancelled"; FILE the
// file the job writes (empty when not known yet); DETAIL the byte count of a
// finished download, the reason of a failure, or a queued job's information
// text. Tabs, line breaks and other control bytes inside a field are written
// as "\t", "\r", "\n" and "\xHH", and a backslash as "\\".
class JobLog {
 public:
  explicit JobLog(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // A failure to write is not the job's failure: the line is lost quietly.
  void write(std::string_view event, std::string_view url, std::string_view file,
             std::string_view detail) const;

  // A field as the log writes it.
  static std::string escape(std::string_view field);

 private:
  std::string path_;
};

}  // namespace sifterly::managers
