/*
 * Asks the user for the favourite download manager. Two checkable tool buttons sit in an exclusive
 * group inside a sunken frame. Either click enables Ok, and Ok stores the pressed one through
 * SetFavorite. On each show requested by the program, FormShow presses the stored favourite and
 * enables Cancel only when one exists. keyPressEvent then swallows Escape while Cancel is
 * disabled.
 */
#include "gui/dialogs/FavoriteForm.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/handoff/Favorite.h"
#include "core/settings/Settings.h"
#include "gui/widgets/CommandGuard.h"
#include "gui/widgets/ManagerPictures.h"
#include "gui/widgets/ScreenCenter.h"

namespace sifterly {

namespace {

// Side of the square icon, in pixels.
constexpr int kPicture = 48;

// The manager value picks the icon from ManagerPicture. Buttons are checkable, so the group can
// hold one pressed.
QToolButton* choiceButton(QWidget* parent, const char* name, const char* caption, int32_t manager) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setIcon(ManagerPicture(manager));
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
  HarvexButton = choiceButton(Bevel1, "HarvexButton", "Harvex", kFavoriteHarvex);
  DuplonButton = choiceButton(Bevel1, "DuplonButton", "Duplon", kFavoriteDuplon);
  // One group: pressing one releases the other, and one stays pressed.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  group->addButton(HarvexButton, kFavoriteHarvex);
  group->addButton(DuplonButton, kFavoriteDuplon);
  // Both buttons call the same handler, which only enables Ok.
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
  connect(bOk, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bOkClick(); }); });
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
  // Spontaneous show events come from the window system, such as a restore. Only a show requested
  // by the program re-centres the dialog and re-reads the setting.
  if (!event->spontaneous()) {
    centerOnScreen(this);
    FormShow();
  }
}

void TFavoriteForm::FormShow() {
  const int favorite = settings().Favorite;
  // -1 means no favourite yet, so Cancel is withheld.
  bCancel->setEnabled(favorite != -1);
  // click() both checks the button and emits clicked, so Ok becomes enabled as well.
  if (favorite == kFavoriteHarvex) HarvexButton->click();
  if (favorite == kFavoriteDuplon) DuplonButton->click();
}

void TFavoriteForm::HarvexButtonClick() {
  bOk->setEnabled(true);
}

void TFavoriteForm::bOkClick() {
  // Any state but Harvex pressed stores Duplon.
  SetFavorite(HarvexButton->isChecked() ? kFavoriteHarvex : kFavoriteDuplon);
  accept();
}

void TFavoriteForm::keyPressEvent(QKeyEvent* event) {
  // Escape is the Cancel button's key, and does nothing while it is not
  // offered; the window frame's close box still closes.
  if (event->key() == Qt::Key_Escape && !bCancel->isEnabled()) {
    // Accepting the event stops it from reaching QDialog, which would reject.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace sifterly
