#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sifterly {

// One earlier version of a list file, kept when a save replaced it.
struct KeptVersion {
  std::string path;          // the kept copy
  std::string original;      // the file it was the content of
  std::int64_t savedMs = 0;  // when it was replaced, in ms since 1970 (UTC)
  std::uint64_t rows = 0;    // its lines, as loading it reads them
};

// The earlier versions of list files, in a private folder of the user's: one
// sub-folder per file (named by a hash of the file's full path, which it
// holds in its file "target"), one copy per version named "<ms>-<rows>.sfy".
// The newest `keep` versions of each file stay; older ones are removed.
//
// The copies are whole files, not links to the replaced one, so that
// another program that changes the file in place later cannot change a
// version too.
class VersionStore {
 public:
  explicit VersionStore(std::string folder, std::size_t keep = 10);
  // "$XDG_STATE_HOME/sifterly/versions" (~/.local/state without it).
  static std::string DefaultFolder();

  const std::string& Folder() const { return folder_; }

  // Keeps a copy of the file at target as it is now, before it is replaced.
  // Nothing is kept when the file does not exist, or when it equals the
  // newest copy kept of it (saving an unchanged list again must not push the
  // older versions out). False when a copy was due but could not be made.
  bool Keep(const std::string& target);
  // The versions kept, newest first: of every file, or of target alone.
  std::vector<KeptVersion> List(const std::string& target = {}) const;

  // The full path as the store names a file: relative paths taken from the
  // current folder, nothing else changed.
  static std::string FullPath(const std::string& path);

 private:
  std::string FolderOf(const std::string& fullPath) const;
  std::vector<KeptVersion> ListFolder(const std::string& folder) const;

  std::string folder_;
  std::size_t keep_;
};

// Creates the folder and every missing parent with mode 0700; folders that
// exist are left as they are. True when path is a folder afterwards.
bool makePrivateFolders(const std::string& path);

}  // namespace sifterly
