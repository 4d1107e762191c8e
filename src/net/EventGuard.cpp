/*
 * Catches exceptions from event-loop work into one file-level slot until takePendingException
 * clears it; posted work runs through the same catch.
 */
#include "net/EventGuard.h"

#include <QMetaObject>
#include <QObject>

namespace sifterly {

namespace {
std::exception_ptr pending;
}

void runKeepingError(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    if (!pending) pending = std::current_exception();
  }
}

std::exception_ptr takePendingException() {
  std::exception_ptr e = pending;
  // Clearing lets a later exception be kept again.
  pending = nullptr;
  return e;
}

void postToSelf(QObject* owner, std::function<void()> work) {
  QMetaObject::invokeMethod(
      owner, [work = std::move(work)] { runKeepingError(work); }, Qt::QueuedConnection);
}

}  // namespace sifterly
