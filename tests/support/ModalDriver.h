#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace sifterly::test {

// Drives the program's own modal dialogs from a test without waiting on a
// user. Schedule what to do with the next modal window before the call that
// opens it; the action runs inside that dialog's event loop, once the dialog
// is the active modal widget, and should end it (accept(), reject(), a click
// on one of its buttons). Actions are used in order, one per modal window.
//
//   ModalDriver modal;
//   modal.next([](QWidget* w) {
//     auto* d = qobject_cast<QDialog*>(w);
//     ASSERT_TRUE(d);
//     d->accept();
//   });
//   form.miAboutClick();          // returns once the action closed the box
//   EXPECT_TRUE(modal.done());
//
// A modal window that stays open after its action is rejected (or closed)
// and the test fails, so no test hangs on a box. Actions not used by the
// end of the test fail it. A dialog that is kept and opened again takes a
// new action at each opening.
class ModalDriver {
 public:
  using Action = std::function<void(QWidget* modal)>;

  ModalDriver();
  ~ModalDriver();
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  void next(Action action) { actions_.push_back(std::move(action)); }
  // Shorthands: accept or reject the next modal dialog.
  void accept();
  void reject();
  bool done() const { return actions_.empty(); }

 private:
  void poll();

  std::deque<Action> actions_;
  QTimer timer_;
  QPointer<QWidget> handled_;  // the last modal window given an action
  int ticksOpen_ = 0;          // ticks it stayed open after its action
};

}  // namespace sifterly::test
