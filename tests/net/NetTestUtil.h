#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/ByteSink.h"
#include "net/HostLookup.h"

namespace sifterly::test {

// Processes events until cond holds; false after timeoutMs (a guard against
// a hanging test, not a measurement).
inline bool pumpUntil(const std::function<bool()>& cond, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Processes the events that are due now and those posted by them.
inline void pumpPending() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs f from the event loop as soon as it is entered (for instance inside a
// waiting Get).
inline void later(std::function<void()> f) {
  QTimer::singleShot(0, std::move(f));
}

// Installs a host resolver for the life of the object.
class ScopedResolver {
 public:
  explicit ScopedResolver(HostResolver r) : old_(setHostResolver(std::move(r))) {}
  ~ScopedResolver() { setHostResolver(std::move(old_)); }

 private:
  HostResolver old_;
};

// A gate that a resolver on a worker thread waits at until the test opens it:
// a lookup as slow as the test wants, without any real waiting time.
class Gate {
 public:
  void open() {
    std::lock_guard<std::mutex> l(m_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [&] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// A resolver that answers 127.0.0.1 for every name once gate opens.
inline HostResolver gatedResolver(std::shared_ptr<Gate> gate) {
  return [gate](const std::string&, std::vector<std::string>& out) {
    gate->wait();
    out = {"127.0.0.1"};
    return 0;
  };
}

// A resolver that answers 127.0.0.1 for every name at once.
inline HostResolver loopbackResolver() {
  return [](const std::string&, std::vector<std::string>& out) {
    out = {"127.0.0.1"};
    return 0;
  };
}

// Waits until every lookup worker has finished, then lets their (dropped)
// answers through the loop.
inline bool drainLookups() {
  bool ok = pumpUntil([] { return runningHostLookups() == 0; });
  pumpPending();
  return ok;
}

// Collects bytes in memory.
class StringSink : public ByteSink {
 public:
  void write(const char* data, std::size_t n) override { bytes.append(data, n); }
  std::string bytes;
};

}  // namespace sifterly::test
