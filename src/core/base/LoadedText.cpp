#include "core/base/LoadedText.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "core/base/Files.h"

namespace sifterly {

namespace {

// The address ranges of the files mapped now. A read past the end of a file
// that shrank after it was mapped raises SIGBUS; the handler puts a page of
// zero bytes where the lost page was, and the read goes on. Each slot is an
// address range; a mapping that finds no free slot reads the file instead.
struct MappedRange {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
};
MappedRange gRanges[32];
struct sigaction gPreviousBusHandler {};
std::once_flag gBusHandlerInstalled;

std::uintptr_t pageSize() {
  static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

void onBusError(int signal, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (const MappedRange& r : gRanges) {
    const std::uintptr_t begin = r.begin.load(std::memory_order_acquire);
    if (begin == 0 || at < begin || at >= r.end.load(std::memory_order_acquire)) continue;
    // mmap is a plain system call here, safe inside a signal handler.
    void* page = reinterpret_cast<void*>(at & ~(pageSize() - 1));
    if (::mmap(page, pageSize(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED)
      return;
  }
  // Not a mapped document's fault: whatever handled it before does.
  if ((gPreviousBusHandler.sa_flags & SA_SIGINFO) && gPreviousBusHandler.sa_sigaction) {
    gPreviousBusHandler.sa_sigaction(signal, info, context);
  } else if (!(gPreviousBusHandler.sa_flags & SA_SIGINFO) &&
             gPreviousBusHandler.sa_handler != SIG_DFL &&
             gPreviousBusHandler.sa_handler != SIG_IGN) {
    gPreviousBusHandler.sa_handler(signal);
  } else {
    ::signal(SIGBUS, SIG_DFL);  // the fault comes again and ends the process as usual
  }
}

void installBusHandler() {
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &gPreviousBusHandler);
}

MappedRange* claimRange(std::uintptr_t begin, std::uintptr_t end) {
  for (MappedRange& r : gRanges) {
    std::uintptr_t free = 0;
    if (r.begin.compare_exchange_strong(free, begin, std::memory_order_acq_rel)) {
      r.end.store(end, std::memory_order_release);
      return &r;
    }
  }
  return nullptr;
}

void releaseRange(std::uintptr_t begin) {
  for (MappedRange& r : gRanges)
    if (r.begin.load(std::memory_order_acquire) == begin) {
      r.end.store(0, std::memory_order_release);
      r.begin.store(0, std::memory_order_release);
      return;
    }
}

// Maps size bytes of fd, followed by a page of zero bytes; nullptr when that
// cannot be done.
char* mapWithZeroPage(int fd, std::size_t size, std::size_t& length) {
  const std::uintptr_t page = pageSize();
  const std::size_t filePages = (size + page - 1) & ~(page - 1);
  length = filePages + page;
  // Reserve the whole range as zero pages, then lay the file over its start.
  void* range = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (range == MAP_FAILED) return nullptr;
  const auto begin = reinterpret_cast<std::uintptr_t>(range);
  if (!claimRange(begin, begin + filePages)) {
    ::munmap(range, length);
    return nullptr;
  }
  if (::mmap(range, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) == MAP_FAILED) {
    releaseRange(begin);
    ::munmap(range, length);
    return nullptr;
  }
  return static_cast<char*>(range);
}

bool readAll(int fd, std::size_t sizeHint, std::string& text) {
  text.reserve(sizeHint);
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(block, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<LoadedText> LoadedText::fromFile(const std::string& path) {
  std::size_t size = 0;
  const int fd = openFileForReading(path, &size);
  if (fd < 0) return std::nullopt;
  LoadedText text;
  struct stat st {};
  if (size > 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::call_once(gBusHandlerInstalled, installBusHandler);
    if (char* bytes = mapWithZeroPage(fd, size, text.mapLength_)) {
      text.mapped_ = bytes;
      text.size_ = size;
      ::close(fd);
      return text;
    }
  }
  const bool ok = readAll(fd, size, text.owned_);
  const int error = errno;
  ::close(fd);
  if (!ok) {
    errno = error;
    return std::nullopt;
  }
  return text;
}

LoadedText::LoadedText(LoadedText&& other) noexcept
    : owned_(std::move(other.owned_)),
      mapped_(other.mapped_),
      size_(other.size_),
      mapLength_(other.mapLength_) {
  other.mapped_ = nullptr;
  other.size_ = other.mapLength_ = 0;
}

LoadedText& LoadedText::operator=(LoadedText&& other) noexcept {
  if (this != &other) {
    release();
    owned_ = std::move(other.owned_);
    mapped_ = other.mapped_;
    size_ = other.size_;
    mapLength_ = other.mapLength_;
    other.mapped_ = nullptr;
    other.size_ = other.mapLength_ = 0;
  }
  return *this;
}

LoadedText::~LoadedText() {
  release();
}

void LoadedText::release() {
  if (mapped_) {
    releaseRange(reinterpret_cast<std::uintptr_t>(mapped_));
    ::munmap(const_cast<char*>(mapped_), mapLength_);
    mapped_ = nullptr;
    size_ = mapLength_ = 0;
  }
  std::string().swap(owned_);
}

}  // namespace sifterly
