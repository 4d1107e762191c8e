#include "gui/widgets/ScreenCenter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sifterly {

namespace {

QMargins frameOf(const QWidget* w) {
  const QRect inner = w->geometry();
  const QRect outer = w->frameGeometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The frame a window manager puts around a window not shown yet, after one
// it has framed already (the main window): its title bar, and its left border
// on the other sides too, since the main window's bottom edge may carry a
// grip that a dialog of fixed size does not get. None without such a window.
QMargins likelyFrame(const QWidget* window) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible()) continue;
    const QMargins frame = frameOf(other);
    if (!frame.isNull()) return QMargins(frame.left(), frame.top(), frame.left(), frame.left());
  }
  return {};
}

}  // namespace

void centerOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // A window shown before is moved by its frame's corner. Before its first
  // showing its frame is not known and a move places its inside; taking
  // that for the frame's corner would put the first showing a frame's height
  // off from every later one.
  QMargins frame = frameOf(window);
  const bool framed = !frame.isNull();
  if (!framed) frame = likelyFrame(window);
  QRect outer = window->geometry().marginsAdded(frame);
  outer.moveCenter(screen->availableGeometry().center());
  window->move(framed ? outer.topLeft() : outer.topLeft() + QPoint(frame.left(), frame.top()));
}

}  // namespace sifterly
