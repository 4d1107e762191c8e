#include "core/platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/base/Files.h"
#include "core/base/Text.h"

extern char** environ;

namespace sifterly {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file a program name stands for: itself when it holds "/", otherwise
// the first executable of that name in $PATH. nullopt when there is none.
std::optional<std::string> programFile(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos)
    return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
  const char* pathVar = std::getenv("PATH");
  std::string_view dirs = pathVar && *pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

// The arguments of commandLine, the first one resolved to the program file
// when it can be (otherwise left as written, for execve to report on).
std::vector<std::string> argumentsOf(std::string_view commandLine) {
  std::size_t b = 0;
  while (b < commandLine.size() && isBlank(commandLine[b]))
    ++b;
  std::string_view line = commandLine.substr(b);
  if (!line.empty() && line.front() != '"') {
    // An unquoted program path may hold blanks: try ever longer runs of the
    // leading words up to the first quote, shortest first.
    std::size_t quote = line.find('"');
    for (std::size_t end = 0; end <= line.size() && end <= quote; ++end) {
      if (end < line.size() && !isBlank(line[end])) continue;
      if (end > 0 && isBlank(line[end - 1])) continue;
      std::string name(line.substr(0, end));
      if (programFile(name) && (end == line.size() || isBlank(line[end]))) {
        std::vector<std::string> args = Process::splitCommandLine(line.substr(end));
        args.insert(args.begin(), name);
        return args;
      }
    }
  }
  return Process::splitCommandLine(line);
}

int resultFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return Process::kFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return Process::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return Process::kAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return Process::kOutOfResources;
    default:
      return Process::kBadFormat;
  }
}

// One message on the status pipe, small enough to be written atomically.
struct StatusMessage {
  char kind;  // 'P': the started program's id; 'E': execve failed with value
  int value;
};

void writeAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

int msLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits until fd is readable or hung up; false at the deadline.
bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, msLeft(deadline));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::optional<std::string> Process::findProgram(const std::string& name) {
  return programFile(name);
}

std::vector<std::string> Process::splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (isBlank(c) && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

int Process::start(std::string_view commandLine, Show, int readyTimeoutMs, pid_t* startedPid) {
  if (startedPid) *startedPid = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyTimeoutMs);
  std::vector<std::string> args = argumentsOf(commandLine);
  if (args.empty() || args[0].empty()) return kFileNotFound;
  std::string program = args[0];
  if (program.find('/') == std::string::npos) {
    auto found = programFile(program);
    if (!found) return kFileNotFound;
    program = *found;
  }

  // The readiness channel is a socket pair rather than a pipe so that the
  // program's one write never raises SIGPIPE when we stopped waiting.
  int status[2], ready[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return kOutOfResources;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ready) != 0) {
    ::close(status[0]);
    ::close(status[1]);
    return kOutOfResources;
  }
  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  // Everything the children need is made now: after fork only calls that
  // are safe in a child of a threaded process are made.
  std::string readyEntry = std::string(kReadyVariable) + "=" + std::to_string(ready[1]);
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  std::string readyPrefix = std::string(kReadyVariable) + "=";
  for (char** e = environ; e && *e; ++e)
    if (!startsWith(*e, readyPrefix)) envp.push_back(*e);
  envp.push_back(readyEntry.data());
  envp.push_back(nullptr);

  pid_t middle = ::fork();
  if (middle == 0) {
    // The middle child starts the program and ends at once, so the program
    // is adopted by init (or a subreaper) and never becomes our zombie.
    ::setsid();
    pid_t child = ::fork();
    if (child == 0) {
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      ::sigaction(SIGPIPE, &dfl, nullptr);
      ::sigaction(SIGCHLD, &dfl, nullptr);
      if (devNull >= 0) ::dup2(devNull, 0);
      ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // no descriptor of ours leaks
      ::fcntl(ready[1], F_SETFD, 0);
      ::execve(program.c_str(), argv.data(), envp.data());
      StatusMessage failed{'E', errno};
      writeAll(status[1], &failed, sizeof failed);
      ::_exit(127);
    }
    StatusMessage started{child > 0 ? 'P' : 'E', child > 0 ? child : errno};
    writeAll(status[1], &started, sizeof started);
    ::_exit(0);
  }
  closeFd(status[1]);
  closeFd(ready[1]);
  if (devNull >= 0) ::close(devNull);
  if (middle < 0) {
    closeFd(status[0]);
    closeFd(ready[0]);
    return kOutOfResources;
  }
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }

  // The status pipe ends (every writer gone) once the program runs; an
  // execve that failed says why before.
  int result = kOutOfResources;
  pid_t pid = -1;
  bool failed = false;
  while (waitReadable(status[0], deadline)) {
    StatusMessage m{};
    ssize_t n = ::read(status[0], &m, sizeof m);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof m)) break;
    if (m.kind == 'P') {
      pid = m.value;
    } else {
      result = resultFromErrno(m.value);
      failed = true;
      break;
    }
  }
  closeFd(status[0]);
  // A missing folder on the way is a missing path, not a missing file.
  if (failed && result == kFileNotFound && !directoryExists(extractFilePath(program)))
    result = kPathNotFound;
  if (!failed && pid > 0) {
    result = kStarted;
    if (startedPid) *startedPid = pid;
  }

  if (result == kStarted) {
    // A byte means ready; the end of the stream means the program closed it or
    // ended. Either way there is no more to wait for.
    if (waitReadable(ready[0], deadline)) {
      char byte;
      [[maybe_unused]] ssize_t n = ::read(ready[0], &byte, 1);
    }
  }
  closeFd(ready[0]);
  return result;
}

void Process::signalReady() {
  const char* value = std::getenv(kReadyVariable);
  if (!value) return;
  char* end = nullptr;
  long fd = std::strtol(value, &end, 10);
  ::unsetenv(kReadyVariable);  // nothing started from here inherits it
  if (end == value || *end != '\0' || fd < 3) return;
  int f = static_cast<int>(fd);
  // Only a socket is ours to write to: a descriptor number that means
  // something else in this program is left alone.
  struct stat st {};
  if (::fstat(f, &st) != 0 || !S_ISSOCK(st.st_mode)) return;
  char byte = 1;
  while (::send(f, &byte, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
  ::close(f);
}

}  // namespace sifterly
