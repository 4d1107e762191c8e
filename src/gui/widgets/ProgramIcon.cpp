/*
 * Paints the program's icon with QPainter at six pixel sizes and gathers them in one QIcon, from
 * which Qt picks the size nearest to each use.
 */
#include "gui/widgets/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sifterly {

namespace {

// The shapes of FileTypeRegistration::iconText(), in its 64 by 64 units.
QPixmap drawn(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The scale lets every shape use the fixed 64-unit coordinates; at 16 pixels one unit is a
  // quarter pixel.
  p.scale(size / 64.0, size / 64.0);
  const QColor blue(0x2d, 0x6c, 0xb0);
  p.setPen(Qt::NoPen);
  p.setBrush(blue);
  p.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(12, 10, 30, 38));
  // Flat caps end each line exactly at its end points instead of letting it run on by half the pen
  // width.
  p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(17, 18), QPointF(37, 18));
  p.drawLine(QPointF(17, 26), QPointF(37, 26));
  p.drawLine(QPointF(17, 34), QPointF(31, 34));
  QPainterPath sieve;
  sieve.moveTo(32, 36);
  sieve.lineTo(58, 36);
  sieve.lineTo(49, 47);
  sieve.lineTo(49, 57);
  sieve.lineTo(43, 57);
  sieve.lineTo(43, 47);
  sieve.closeSubpath();
  p.setPen(QPen(QColor(0x7a, 0x4a, 0x10), 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.setBrush(QColor(0xf2, 0xa2, 0x3a));
  p.drawPath(sieve);
  return pixmap;
}

}  // namespace

QIcon programIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128})
    icon.addPixmap(drawn(size));
  return icon;
}

}  // namespace sifterly
