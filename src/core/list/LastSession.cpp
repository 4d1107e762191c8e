/*
 * Writes the list over one fixed session file, first creating its folder and, once per run,
 * handing the file left by an earlier run to the version store.
 */
#include "core/list/LastSession.h"

#include "core/base/AtomicFile.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"
#include "core/list/VersionStore.h"
#include "core/platform/SystemPaths.h"

namespace sifterly {

LastSession::LastSession(std::string path, VersionStore* versions)
    : path_(std::move(path)), versions_(versions) {}

std::string LastSession::DefaultPath() {
  return stateHome() + "/sifterly/last-session.sfy";
}

bool LastSession::Write(const LinkList& list) {
  const std::size_t slash = path_.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makePrivateFolders(path_.substr(0, slash)))
    return false;
  // The flag is set even without a store, so only the first write of a run that gets past the
  // folder check reaches the store; later writes replace this run's own session.
  if (!keptPrevious_ && versions_) versions_->Keep(path_);
  keptPrevious_ = true;
  return AtomicFile::writeWhole(path_, LinkListText(list));
}

}  // namespace sifterly
