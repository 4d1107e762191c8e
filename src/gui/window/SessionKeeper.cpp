#include "gui/window/SessionKeeper.h"

#include <algorithm>

#include "core/list/LastSession.h"
#include "core/list/LinkList.h"

namespace sifterly {

namespace {

// While a batch is open (an Open waiting for its page) the rows are half
// changed: look again shortly.
constexpr int kBatchRetryMs = 1000;

}  // namespace

SessionKeeper::SessionKeeper(LinkList& list, LastSession& session, QObject* parent)
    : QObject(parent), list_(list), session_(session) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SessionKeeper::Due);
  list_.AddListener(this);
}

SessionKeeper::~SessionKeeper() {
  list_.RemoveListener(this);
}

void SessionKeeper::Changed() {
  dirty_ = true;
  if (timer_.isActive()) return;
  qint64 wait = std::min(kFirstDelay, interval_).count();
  if (sinceWrite_.isValid()) wait = std::max<qint64>(0, interval_.count() - sinceWrite_.elapsed());
  timer_.start(static_cast<int>(wait));
}

void SessionKeeper::Due() {
  if (!dirty_) return;
  if (list_.InBatch()) {
    timer_.start(kBatchRetryMs);
    return;
  }
  Flush();
}

void SessionKeeper::Flush() {
  if (!dirty_) return;
  timer_.stop();
  sinceWrite_.start();
  if (!session_.Write(list_)) return;  // dirty_ stays: the next change tries again
  dirty_ = false;
  emit written(list_.Count());
}

}  // namespace sifterly
