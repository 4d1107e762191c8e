/*
 * Draws the toolbar icons with QPainter instead of loading image files. toolIcon paints one
 * picture twice, at device pixel ratios 1.0 and 2.0, and adds both pixmaps to one QIcon, so Qt can
 * choose the sharper one on high-density screens. draw() always works in 16 by 16 logical
 * coordinates; the ratio scales it to the physical size.
 */
#include "gui/widgets/ToolIcons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace sifterly {

namespace {

const QColor kInk(60, 60, 70);

void page(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setPen(QPen(QColor(120, 140, 190), 1));
  for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void draw(QPainter& p, ToolIcon which) {
  p.setRenderHint(QPainter::Antialiasing);
  switch (which) {
    case ToolIcon::Copy:
      page(p, QRectF(1.5, 1.5, 8, 10));
      page(p, QRectF(6.5, 4.5, 8, 10));
      break;
    case ToolIcon::DeleteRows:
      page(p, QRectF(1.5, 1.5, 11, 13));
      p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(7, 11.5), QPointF(14, 11.5));
      break;
    case ToolIcon::Sequence: {
      QFont f;
      f.setPixelSize(8);
      f.setBold(true);
      p.setFont(f);
      p.setPen(kInk);
      // Three 8 px high boxes, each 4 px lower than the last, aligned left, centre and right, set
      // the digits on a diagonal.
      p.drawText(QRectF(0, 0, 16, 8), Qt::AlignLeft | Qt::AlignVCenter, "1");
      p.drawText(QRectF(0, 4, 16, 8), Qt::AlignHCenter | Qt::AlignVCenter, "2");
      p.drawText(QRectF(0, 8, 16, 8), Qt::AlignRight | Qt::AlignVCenter, "3");
      break;
    }
    case ToolIcon::Grid:
      // Antialiasing is off here and the coordinates are whole numbers, so the 1 px grid lines
      // stay crisp.
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawRect(1, 2, 14, 12);
      for (int y : {6, 10})
        p.drawLine(1, y, 15, y);
      for (int x : {6, 11})
        p.drawLine(x, 2, x, 14);
      break;
  }
}

}  // namespace

QIcon toolIcon(ToolIcon which) {
  QIcon icon;
  for (qreal scale : {1.0, 2.0}) {
    // At scale 2.0 this is a 32 by 32 pixmap. The device pixel ratio keeps the painter's
    // coordinates at 16 by 16.
    QPixmap pm(QSize(16, 16) * scale);
    pm.setDevicePixelRatio(scale);
    // A new pixmap's pixels are undefined until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    draw(p, which);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace sifterly
