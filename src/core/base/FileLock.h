#pragma once

#include <string>

namespace sifterly {

// An exclusive advisory lock (flock) on a lock file, shared between processes
// that agree to take it before they change a file beside it. The lock file
// itself holds nothing and is never removed, so every process locks the same
// inode. The lock goes with the object, or with the process when it dies.
class FileLock {
 public:
  explicit FileLock(std::string path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Waits at most timeoutMs for the lock; false when the lock file cannot be
  // opened or another holder keeps the lock longer than that.
  bool lock(int timeoutMs);
  // Tries once without waiting.
  bool tryLock() { return lock(0); }
  void unlock();
  bool locked() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace sifterly
