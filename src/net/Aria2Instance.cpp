/*
 * Runs a private aria2c for the session and stops it again. Start stops any earlier instance and
 * finds the program. It then takes a free loopback port and a random secret, and writes both to a
 * conf file only this user can read. It launches aria2c with all three standard streams on the
 * null device, then asks for its version over RPC every 50 ms until it answers or timeoutMs
 * passes. Stop asks aria2 over RPC to shut down, then falls back to terminate and finally kill.
 * The destructor calls Stop, so aria2 ends with the object.
 */
#include "net/Aria2Instance.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <fstream>

#include "core/base/Exception.h"
#include "core/platform/Process.h"
#include "core/platform/SystemPaths.h"
#include "net/Aria2Rpc.h"

namespace sifterly {

namespace {

// A loopback port nobody listens on now: the kernel picks one for a socket
// bound to port 0, which is closed again for aria2 to take.
int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Exception("No free port for aria2");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  // addr's port is still 0 from the value initialisation, so bind lets the kernel choose one, and
  // getsockname reads back the port it chose.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  // A port of 0 here means either bind or getsockname failed.
  if (port == 0) throw Exception("No free port for aria2");
  return port;
}

// Writes text to a new file only this user can read.
void writePrivateFile(const std::string& path, const std::string& text) {
  ::unlink(path.c_str());
  // O_EXCL after the unlink means the file is always newly created, so its mode is 0600 and not
  // the mode of some earlier file at that path.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw Exception("Cannot create file " + path);
  // A short write counts as a failure just like an error return.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) throw Exception("Unable to write to " + path);
}

// 32 hexadecimal digits from the kernel's random source.
std::string randomSecret() {
  std::ifstream random("/dev/urandom", std::ios::binary);
  // 16 random bytes give the 32 digits: each byte yields its high nibble, then its low one, so
  // 0xa7 becomes "a7".
  unsigned char raw[16] = {};
  if (!random.read(reinterpret_cast<char*>(raw), sizeof raw))
    throw Exception("No random secret for aria2");
  static const char kHex[] = "0123456789abcdef";
  std::string secret;
  for (unsigned char b : raw) {
    secret += kHex[b >> 4];
    secret += kHex[b & 15];
  }
  return secret;
}

}  // namespace

Aria2Instance::Aria2Instance() = default;

Aria2Instance::~Aria2Instance() {
  Stop();
}

bool Aria2Instance::Running() const {
  return process_ && process_->state() != QProcess::NotRunning;
}

long long Aria2Instance::Pid() const {
  return process_ ? process_->processId() : 0;
}

void Aria2Instance::Start(const std::string& program, int timeoutMs) {
  // Stopping first means a second Start replaces the earlier aria2 instead of leaving it running
  // unowned.
  Stop();
  const std::optional<std::string> file = Process::findProgram(program);
  if (!file) throw Exception("Cannot start aria2: " + program + " is not installed");
  const int port = freeLoopbackPort();
  secret_ = randomSecret();
  address_ = "http://127.0.0.1:" + std::to_string(port) + "/jsonrpc";

  // The secret goes to aria2 in a private file rather than on its command
  // line, which every user of the machine can read.
  const std::string conf = tempDirectory() + "aria2-" + std::to_string(::getpid()) + ".conf";
  // The name carries this process's id, and writePrivateFile unlinks an older file of the same
  // name before it writes.
  writePrivateFile(conf, "enable-rpc=true\nrpc-listen-all=false\nrpc-listen-port=" +
                             std::to_string(port) + "\nrpc-secret=" + secret_ + "\n");
  // The file is removed on every way out of Start, throws included, but only after the readiness
  // loop, so on success aria2 has answered and has had the file.
  struct RemoveConf {
    const std::string& path;
    ~RemoveConf() { ::unlink(path.c_str()); }
  } removeConf{conf};

  process_ = std::make_unique<QProcess>();
  process_->setProgram(QString::fromStdString(*file));
  process_->setArguments({"--conf-path=" + QString::fromStdString(conf),
                          "--stop-with-process=" + QString::number(::getpid()), "--quiet=true"});
  // With no pipes to aria2, nothing it writes can fill a buffer that nobody reads.
  process_->setStandardInputFile(QProcess::nullDevice());
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  process_->start();
  if (!process_->waitForStarted(timeoutMs)) {
    const std::string reason = process_->errorString().toStdString();
    // Dropping the process makes Running false and Pid 0 after a failed start.
    process_.reset();
    throw Exception("Cannot start aria2: " + reason);
  }
  // Ready once it answers over RPC.
  QElapsedTimer clock;
  clock.start();
  Aria2Rpc rpc(address_, secret_);
  std::string lastError;
  // The loop also ends when aria2 exits before answering, so a bad conf fails at once rather than
  // after the whole timeout.
  while (clock.elapsed() < timeoutMs && Running()) {
    try {
      rpc.GetVersion();
      return;
    } catch (const Exception& e) {
      lastError = e.message();
    }
    // With the default 10000 ms this allows about 200 tries.
    QThread::msleep(50);
  }
  Stop();
  throw Exception("aria2 started but does not answer: " + lastError);
}

void Aria2Instance::Stop() {
  if (!process_) return;
  if (Running()) {
    Aria2Rpc(address_, secret_).Shutdown();
    // In the worst case this waits 3000 + 3000 + 1000 ms, about 7 s, before the process object is
    // dropped.
    if (!process_->waitForFinished(3000)) {
      process_->terminate();
      if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(1000);
      }
    }
  }
  process_.reset();
}

}  // namespace sifterly
