#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// Writes a file completely or not at all: the bytes go to a temporary file in
// the target's folder, which is flushed to disk and then renamed over the
// target. Until commit() succeeds the target keeps its old content; a writer
// destroyed without a commit removes its temporary file.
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

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace sifterly
