#include "gui/widgets/ManagerPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/handoff/Favorite.h"

namespace sifterly {

namespace {

// The drawings are made on a 48 by 48 grid and scaled to each size.
constexpr qreal kGrid = 48;

// A thick arrow pointing down, its tip at (x, bottom).
QPainterPath downArrow(qreal x, qreal top, qreal bottom, qreal width) {
  const qreal head = width * 0.9;
  const qreal shaft = width * 0.35;
  const qreal neck = bottom - head;
  QPainterPath path;
  path.moveTo(x - shaft, top);
  path.lineTo(x + shaft, top);
  path.lineTo(x + shaft, neck);
  path.lineTo(x + head, neck);
  path.lineTo(x, bottom);
  path.lineTo(x - head, neck);
  path.lineTo(x - shaft, neck);
  path.closeSubpath();
  return path;
}

// Harvex: a green arrow bringing the download into a basket.
void drawHarvex(QPainter& p) {
  QPainterPath basket;
  basket.moveTo(6, 28);
  basket.lineTo(42, 28);
  basket.lineTo(37, 44);
  basket.lineTo(11, 44);
  basket.closeSubpath();
  p.setPen(QPen(QColor(120, 72, 24), 1.5));
  p.setBrush(QColor(214, 150, 70));
  p.drawPath(basket);
  p.setPen(QPen(QColor(150, 95, 40), 1.2));
  for (qreal y : {33.0, 38.5})
    p.drawLine(QPointF(8 + (y - 28) * 0.3, y), QPointF(40 - (y - 28) * 0.3, y));
  p.setPen(QPen(QColor(20, 100, 30), 1.5));
  p.setBrush(QColor(60, 170, 70));
  p.drawPath(downArrow(24, 3, 34, 9));
}

// Duplon: two pages, one behind the other, and a blue arrow onto the front.
void drawDuplon(QPainter& p) {
  auto page = [&p](const QRectF& r) {
    p.setPen(QPen(QColor(60, 60, 70), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(140, 160, 200), 1.2));
    for (qreal y = r.top() + 6; y < r.bottom() - 3; y += 4)
      p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
  };
  page(QRectF(6, 10, 22, 30));
  page(QRectF(18, 15, 22, 30));
  p.setPen(QPen(QColor(20, 50, 130), 1.5));
  p.setBrush(QColor(50, 110, 210));
  p.drawPath(downArrow(29, 2, 32, 8));
}

}  // namespace

QIcon ManagerPicture(int32_t manager) {
  void (*draw)(QPainter&) = manager == kFavoriteHarvex ? drawHarvex : drawDuplon;
  QIcon icon;
  for (int size : {16, 24, 32, 48, 96}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);
    draw(p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace sifterly
