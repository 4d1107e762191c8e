#pragma once

#include <string>

namespace sifterly {

class LinkList;
class VersionStore;

// The rows of the list kept as a link-list file between runs, so that a
// crash, or an exit with a list never saved, loses nothing the user can not
// get back with File > Restore last session.
class LastSession {
 public:
  // versions (not owned, may be null) receives the session another run left
  // before this run first writes over it.
  LastSession(std::string path, VersionStore* versions);
  // "$XDG_STATE_HOME/sifterly/last-session.sfy" (~/.local/state without it).
  static std::string DefaultPath();

  const std::string& Path() const { return path_; }

  // Writes the rows of list over the last session, completely or not at
  // all. The first write of a run keeps the session of the run before among
  // the versions, so that starting anew and changing the list before
  // restoring it does not lose it. False when the file could not be written.
  bool Write(const LinkList& list);

 private:
  std::string path_;
  VersionStore* versions_;
  bool keptPrevious_ = false;
};

}  // namespace sifterly
