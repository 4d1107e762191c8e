#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

#include "core/list/LinkListListener.h"

namespace sifterly {

class LastSession;
class LinkList;

// Keeps the rows as the last session while the program runs: the first
// change is written two seconds later (so that a list loaded at start is
// shown before it is written), later ones at most once per interval (a
// minute in the program), so that a crash loses at most that much work;
// Flush writes what is left at exit. A failed write is tried again with the next
// change; it is not reported, since a box every minute would stop the user's
// work for a file the user did not ask for.
class SessionKeeper : public QObject, public LinkListListener {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kInterval{60000};
  static constexpr std::chrono::milliseconds kFirstDelay{2000};

  SessionKeeper(LinkList& list, LastSession& session, QObject* parent = nullptr);
  ~SessionKeeper() override;

  void SetInterval(std::chrono::milliseconds interval) { interval_ = interval; }
  // Writes now when the rows changed since the last write.
  void Flush();
  bool Pending() const { return dirty_; }

  void rowsInserted(std::size_t, std::size_t) override { Changed(); }
  void rowsRemoved(std::size_t, std::size_t) override { Changed(); }
  void rowsReordered(const std::vector<std::size_t>&) override { Changed(); }

 signals:
  // A session of that many rows was written.
  void written(std::size_t rows);

 private:
  void Changed();
  void Due();

  LinkList& list_;
  LastSession& session_;
  std::chrono::milliseconds interval_ = kInterval;
  QTimer timer_;
  QElapsedTimer sinceWrite_;  // invalid until the first write
  bool dirty_ = false;
};

}  // namespace sifterly
