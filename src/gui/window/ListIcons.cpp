/*
 * Draws the list's two icons with QPainter rather than loading images: a disc with a darker rim,
 * then a yellow mark on it. Each mark is drawn at scale 1 and 2 and joined into one QIcon.
 * listIcon builds both icons once, on its first call, and hands out copies.
 */
#include "gui/window/ListIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/list/LinkRecord.h"

namespace sifterly {

namespace {

const QColor kYellow(255, 230, 0);

QPixmap disc(const QColor& fill, qreal scale) {
  // At scale 2 the pixmap is 32 by 32 pixels, but its device pixel ratio of 2 keeps the painter in
  // 16-unit coordinates, so every drawing call serves both sizes.
  QPixmap pm(QSize(16, 16) * scale);
  pm.setDevicePixelRatio(scale);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(fill.darker(150), 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  return pm;
}

QPixmap exclamation(qreal scale) {
  QPixmap pm = disc(QColor(0, 150, 40), scale);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kYellow);
  // A bar narrowing downwards, then the dot.
  QPainterPath bar;
  bar.moveTo(6.3, 2.8);
  bar.lineTo(9.7, 2.8);
  bar.lineTo(8.9, 9.6);
  bar.lineTo(7.1, 9.6);
  bar.closeSubpath();
  p.drawPath(bar);
  p.drawEllipse(QRectF(6.6, 10.8, 2.8, 2.8));
  return pm;
}

QPixmap cross(qreal scale) {
  QPixmap pm = disc(QColor(210, 20, 20), scale);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kYellow, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 5), QPointF(11, 11));
  p.drawLine(QPointF(11, 5), QPointF(5, 11));
  return pm;
}

QIcon makeIcon(QPixmap (*draw)(qreal)) {
  QIcon icon;
  icon.addPixmap(draw(1));
  icon.addPixmap(draw(2));  // for screens that scale
  return icon;
}

}  // namespace

QIcon listIcon(int index) {
  static const QIcon complete = makeIcon(exclamation);
  static const QIcon broken = makeIcon(cross);
  if (index == LinkRecord::kIconComplete) return complete;
  if (index == LinkRecord::kIconBroken) return broken;
  return {};
}

}  // namespace sifterly
