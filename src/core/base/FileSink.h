#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/ByteSink.h"

namespace sifterly {

// A file as a byte sink: created (or truncated) when opened, written through
// a small buffer of its own, and closed on close() or destruction. size()
// counts every byte taken so far, so a progress line can show it while the
// file is still open. Failures raise the program's own messages:
// "Cannot create file %s" and "Unable to write to %s".
class FileSink : public ByteSink {
 public:
  // How the constructor treats a file that is already there: Truncate empties
  // it in place; Replace removes it first and makes a new one, so that a hard
  // link, a pipe or any other file planted at the name is left untouched.
  // Neither follows a symbolic link at the name: Truncate fails on one,
  // Replace removes the link itself.
  enum class Existing { Truncate, Replace };
  // Creates the file, or handles an existing one as said.
  explicit FileSink(const std::string& path, Existing existing = Existing::Truncate);
  // Writes to a descriptor that stays open afterwards (standard output);
  // name is used in messages.
  FileSink(int fd, std::string name);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void write(const char* data, std::size_t n) override;
  // Hands every buffered byte to the system.
  void flush();
  // Flushes and closes; raises when the last bytes cannot be written.
  void close();

  std::int64_t size() const { return size_; }
  const std::string& name() const { return name_; }

 private:
  void writeOut(const char* data, std::size_t n);

  int fd_ = -1;
  bool owned_ = false;
  std::string name_;
  std::int64_t size_ = 0;
  std::vector<char> buffer_;
  std::size_t held_ = 0;
};

}  // namespace sifterly
