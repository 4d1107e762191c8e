/*
 * A modal dialog in which the user picks Harvex or Duplon as the favourite download manager. Two
 * checkable picture buttons in one exclusive group hold the choice, and their pictures are painted
 * in code at two pixel densities. When the program shows the dialog, FormShow presses the button
 * of the stored favourite. When the stored value is -1, it disables Cancel, and with it the Escape
 * key, so the user must choose. Ok stays disabled until a button has been clicked, and then stores
 * the checked one through SetFavorite.
 */
#include "handoff/FavoriteForm.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Settings.h"
#include "handoff/Favorite.h"
#include "ui/CommandGuard.h"
#include "ui/ScreenCenter.h"

namespace sifterly {

namespace {

constexpr int kPicture = 48;

// A thick arrow pointing down, its tip at (x, bottom).
QPainterPath downArrow(qreal x, qreal top, qreal bottom, qreal width) {
  // For downArrow(24, 3, 34, 9) the head's half-width is 8.1 and the shaft's is 3.15, and the neck
  // sits at 25.9, so the head fills the last 8.1 units above the tip.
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
    // Lines are ruled every 4 units, starting 6 below the top and stopping short of 3 above the
    // bottom: a page at top 10 that is 30 high gets six lines, from 16 to 36.
    for (qreal y = r.top() + 6; y < r.bottom() - 3; y += 4)
      p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
  };
  page(QRectF(6, 10, 22, 30));
  page(QRectF(18, 15, 22, 30));
  p.setPen(QPen(QColor(20, 50, 130), 1.5));
  p.setBrush(QColor(50, 110, 210));
  p.drawPath(downArrow(29, 2, 32, 8));
}

QIcon picture(void (*draw)(QPainter&)) {
  QIcon icon;
  // Each icon holds a 48 and a 96 pixel image, drawn at device pixel ratio 1 and 2 with the same
  // 48-unit coordinates.
  for (qreal scale : {1.0, 2.0}) {
    QPixmap pm(QSize(kPicture, kPicture) * scale);
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QToolButton* choiceButton(QWidget* parent, const char* name, const char* caption,
                          void (*draw)(QPainter&)) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setIcon(picture(draw));
  b->setIconSize(QSize(kPicture, kPicture));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setCheckable(true);
  b->setMinimumSize(96, 84);
  return b;
}

}  // namespace

TFavoriteForm::TFavoriteForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("FavoriteForm");
  setWindowTitle("Your favorite");
  setModal(true);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  HarvexButton = choiceButton(Bevel1, "HarvexButton", "Harvex", drawHarvex);
  DuplonButton = choiceButton(Bevel1, "DuplonButton", "Duplon", drawDuplon);
  // One group: pressing one releases the other, and one stays pressed.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  group->addButton(HarvexButton, kFavoriteHarvex);
  group->addButton(DuplonButton, kFavoriteDuplon);
  for (QToolButton* b : {HarvexButton, DuplonButton})
    connect(b, &QToolButton::clicked, this, [this] { HarvexButtonClick(); });
  auto* choices = new QHBoxLayout(Bevel1);
  choices->setContentsMargins(12, 12, 12, 12);
  choices->setSpacing(16);
  choices->addWidget(HarvexButton);
  choices->addWidget(DuplonButton);

  bOk = new QPushButton("&Ok", this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bOk->setEnabled(false);
  connect(bOk, &QPushButton::clicked, this, [this] { runGuarded([this] { bOkClick(); }); });
  bCancel = new QPushButton("Cancel", this);
  bCancel->setObjectName("bCancel");
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Bevel1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);
}

void TFavoriteForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, which come from the window system, leave the position and the buttons
  // alone; only a show that the program starts centres the dialog and reloads the choice.
  if (!event->spontaneous()) {
    centerOnScreen(this);
    FormShow();
  }
}

void TFavoriteForm::FormShow() {
  const int favorite = settings().Favorite;
  bCancel->setEnabled(favorite != -1);
  // click() checks the button and emits clicked, so Ok is enabled just as for a press by the user;
  // any other stored value presses neither button.
  if (favorite == kFavoriteHarvex) HarvexButton->click();
  if (favorite == kFavoriteDuplon) DuplonButton->click();
}

void TFavoriteForm::HarvexButtonClick() {
  bOk->setEnabled(true);
}

void TFavoriteForm::bOkClick() {
  // Ok is enabled only after a button has been clicked, and the exclusive group then keeps one
  // checked, so an unchecked Harvex means Duplon.
  SetFavorite(HarvexButton->isChecked() ? kFavoriteHarvex : kFavoriteDuplon);
  accept();
}

void TFavoriteForm::keyPressEvent(QKeyEvent* event) {
  // Escape is the Cancel button's key, and does nothing while it is not
  // offered; the window frame's close box still closes.
  if (event->key() == Qt::Key_Escape && !bCancel->isEnabled()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace sifterly
