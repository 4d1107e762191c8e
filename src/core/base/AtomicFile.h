#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// Writes a file completely or not at all: the bytes go to a temporary file in
// the target's folder, which is flushed to disk and then renamed over the
// target. Until commit() succeeds the target keeps its old content; a writer
// destroyed without a commit removes its temporary file.
//
// A process killed while it writes leaves nothing behind either: the
// temporary file has no name until commit() (O_TMPFILE), and gets its hidden
// name ".NAME.PID.XXXXXX" only for the moment before the rename. Where the file
// system has no unnamed files, the hidden name is there from the start. Either
// way, open() first removes the hidden files of the same target whose writer
// process is gone.
class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Each returns false once anything has failed; the caller then reports its
  // own message and the target is left as it was.
  bool open();
  bool write(std::string_view data);
  bool commit();

  // open, write and commit in one call.
  static bool writeWhole(const std::string& path, std::string_view data);

 private:
  void discard();
  // ".NAME." with the target's folder in front.
  std::string tempPrefix() const;
  void removeStaleTemps() const;
  // Links the unnamed file to a hidden name of its own in tempPath_.
  bool nameUnnamedFile();

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace sifterly
