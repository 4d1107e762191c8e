#include "core/base/LineList.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/base/Files.h"

namespace sifterly {

void forEachLine(std::string_view text, const std::function<void(std::string_view)>& f) {
  if (text.empty()) return;
  if (const void* zero = std::memchr(text.data(), 0, text.size()))
    text = text.substr(0, static_cast<const char*>(zero) - text.data());
  const char* const begin = text.data();
  const std::size_t n = text.size();
  // The next CR and the next LF, each searched again only once passed, so
  // that a text with one kind of break never rescans for the other.
  auto next = [&](char c, std::size_t from) {
    const void* hit = std::memchr(begin + from, c, n - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - begin) : n;
  };
  std::size_t cr = next('\r', 0), lf = next('\n', 0), pos = 0;
  while (pos < n) {
    if (cr < pos) cr = next('\r', pos);
    if (lf < pos) lf = next('\n', pos);
    std::size_t end = cr < lf ? cr : lf;
    f(text.substr(pos, end - pos));
    if (end == n) return;
    pos = end + 1;
    if (text[end] == '\r' && pos < n && text[pos] == '\n') ++pos;
  }
}

void appendLines(std::string_view text, LineList& lines) {
  forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
}

LineList splitLines(std::string_view text) {
  LineList lines;
  appendLines(text, lines);
  return lines;
}

std::string joinLines(const LineList& lines) {
  std::size_t size = 0;
  for (const auto& l : lines)
    size += l.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

namespace {

// Rewrites text into line list text form, one block at a time: CR, LF and
// CR LF each become CR LF. The state (was the last byte a CR?) carries across
// blocks, so a CR LF pair split between two blocks stays one break.
class LineListWriter {
 public:
  // Bytes the block adds to the output.
  std::size_t measure(std::string_view block) {
    std::size_t n = 0;
    for (char c : block) {
      if (c == '\n' && lastWasCR_) {
        lastWasCR_ = false;
        continue;
      }
      lastWasCR_ = (c == '\r');
      n += (c == '\r' || c == '\n') ? 2 : 1;
    }
    noteEnd(block);
    return n;
  }
  // Writes the block's output at out, never past limit; returns the end of
  // what it wrote, or nullptr when the output would not fit.
  char* write(std::string_view block, char* out, const char* limit) {
    const char* p = block.data();
    const char* end = p + block.size();
    while (p < end) {
      if (lastWasCR_ && *p == '\n') ++p;  // second half of a CR LF pair
      lastWasCR_ = false;
      const char* run = p;
      while (p < end && *p != '\r' && *p != '\n')
        ++p;
      const auto n = static_cast<std::size_t>(p - run);
      if (static_cast<std::size_t>(limit - out) < n) return nullptr;
      std::memcpy(out, run, n);
      out += n;
      if (p == end) break;
      if (limit - out < 2) return nullptr;
      lastWasCR_ = (*p == '\r');
      *out++ = '\r';
      *out++ = '\n';
      ++p;
    }
    noteEnd(block);
    return out;
  }
  // CR LF after a last line that has no break.
  std::size_t closingSize() const { return (!empty_ && !endsWithBreak_) ? 2 : 0; }

 private:
  void noteEnd(std::string_view block) {
    if (block.empty()) return;
    empty_ = false;
    endsWithBreak_ = block.back() == '\r' || block.back() == '\n';
  }

  bool lastWasCR_ = false;
  bool empty_ = true;
  bool endsWithBreak_ = false;
};

std::string_view beforeZero(std::string_view text) {
  if (const void* zero = std::memchr(text.data(), 0, text.size()))
    return text.substr(0, static_cast<const char*>(zero) - text.data());
  return text;
}

}  // namespace

std::string lineListText(std::string_view text) {
  text = beforeZero(text);
  LineListWriter measure;
  std::size_t size = measure.measure(text);
  size += measure.closingSize();
  std::string out(size, '\0');
  LineListWriter writer;
  char* end = writer.write(text, out.data(), out.data() + size);
  if (writer.closingSize() > 0) std::memcpy(end, "\r\n", 2);
  return out;
}

void makeLineListText(std::string& text) {
  text.resize(beforeZero(text).size());
  LineListWriter measure;
  std::size_t size = measure.measure(text) + measure.closingSize();
  if (size == text.size()) return;  // already in line list text form
  text = lineListText(text);
}

std::size_t zeroByteOffset(std::string_view text) {
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text.data())
              : std::string::npos;
}

std::optional<std::string> readLineListFile(const std::string& path, std::size_t* zeroAt) {
  if (zeroAt) *zeroAt = std::string::npos;
  int fd = openFileForReading(path);
  if (fd < 0) return std::nullopt;
  constexpr std::size_t kBlock = 1 << 20;
  std::unique_ptr<char[]> block(new char[kBlock]);
  // Reads the file from the start, block by block, up to its first zero byte;
  // false on a read error.
  auto eachBlock = [&](auto&& use) {
    off_t offset = 0;
    for (;;) {
      ssize_t n = ::pread(fd, block.get(), kBlock, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      std::string_view data(block.get(), static_cast<std::size_t>(n));
      std::string_view kept = beforeZero(data);
      if (!use(kept)) return true;
      if (kept.size() < data.size()) {
        if (zeroAt) *zeroAt = static_cast<std::size_t>(offset) + kept.size();
        return true;
      }
      offset += n;
    }
  };
  LineListWriter measure;
  std::size_t size = 0;
  bool ok = eachBlock([&](std::string_view data) {
    size += measure.measure(data);
    return true;
  });
  size += measure.closingSize();
  std::string text;
  if (ok) {
    text.resize(size);
    LineListWriter writer;
    char* out = text.data();
    const char* limit = out + size;
    ok = eachBlock([&](std::string_view data) {
      if (out) out = writer.write(data, out, limit);
      return out != nullptr;
    });
    // The file may change between the two reads; then read it once more the
    // plain way.
    if (ok && (!out || static_cast<std::size_t>(limit - out) != writer.closingSize())) {
      ::close(fd);
      auto whole = readWholeFile(path);
      if (whole) {
        if (zeroAt) *zeroAt = zeroByteOffset(*whole);
        makeLineListText(*whole);
      }
      return whole;
    }
    if (ok && out != limit) std::memcpy(out, "\r\n", 2);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return text;
}

}  // namespace sifterly
