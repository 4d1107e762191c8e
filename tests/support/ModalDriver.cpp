#include "support/ModalDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

namespace sifterly::test {

namespace {

// How often the driver looks for a modal window, and how many looks a window
// may stay open after its action before it is closed for the test.
constexpr int kTickMs = 5;
constexpr int kMaxOpenTicks = 400;

void closeModal(QWidget* w) {
  if (auto* d = qobject_cast<QDialog*>(w))
    d->reject();
  else
    w->close();
}

}  // namespace

ModalDriver::ModalDriver() {
  timer_.setInterval(kTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

ModalDriver::~ModalDriver() {
  if (!actions_.empty()) ADD_FAILURE() << actions_.size() << " modal action(s) never used";
}

void ModalDriver::accept() {
  next([](QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
  });
}

void ModalDriver::reject() {
  next([](QWidget* w) { closeModal(w); });
}

void ModalDriver::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) {
    handled_ = nullptr;
    ticksOpen_ = 0;
    return;
  }
  if (modal == handled_) {
    if (++ticksOpen_ > kMaxOpenTicks) {
      ADD_FAILURE() << "a modal window stayed open after its action: "
                    << modal->windowTitle().toStdString();
      closeModal(modal);
    }
    return;
  }
  handled_ = modal;
  ticksOpen_ = 0;
  if (actions_.empty()) {
    ADD_FAILURE() << "a modal window opened without a scripted action: "
                  << modal->windowTitle().toStdString();
    closeModal(modal);
    return;
  }
  // A dialog that the program keeps and opens again is a new modal window
  // at every opening: forget it once it is closed.
  if (auto* d = qobject_cast<QDialog*>(modal))
    QObject::connect(
        d, &QDialog::finished, &timer_,
        [this] {
          handled_ = nullptr;
          ticksOpen_ = 0;
        },
        Qt::SingleShotConnection);
  Action action = std::move(actions_.front());
  actions_.pop_front();
  action(modal);
}

}  // namespace sifterly::test
