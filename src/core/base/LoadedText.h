#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sifterly {

// The bytes of a document held in memory, always followed by a zero byte:
// a string handed over, or a file. A regular file is mapped into memory
// instead of copied, so that loading it costs neither a copy nor fresh pages;
// anything else (a pipe, a file of unknown size) is read.
//
// Should a mapped file shrink while it is held, the bytes it lost read as
// zero bytes instead of stopping the program: a document ends at its first
// zero byte, so it then simply ends where the file now ends.
class LoadedText {
 public:
  LoadedText() = default;
  explicit LoadedText(std::string text) : owned_(std::move(text)) {}
  LoadedText(LoadedText&& other) noexcept;
  LoadedText& operator=(LoadedText&& other) noexcept;
  LoadedText(const LoadedText&) = delete;
  LoadedText& operator=(const LoadedText&) = delete;
  ~LoadedText();

  // The file's bytes; nullopt when it cannot be read (errno tells why).
  static std::optional<LoadedText> fromFile(const std::string& path);

  // The bytes; the byte after the last one is a readable zero byte.
  std::string_view view() const {
    return mapped_ ? std::string_view(mapped_, size_) : std::string_view(owned_);
  }
  bool isMapped() const { return mapped_ != nullptr; }

 private:
  void release();

  std::string owned_;
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;       // of the file's bytes
  std::size_t mapLength_ = 0;  // of the whole mapping, the zero page after the bytes included
};

}  // namespace sifterly
