/*
 * Builds the About dialog: an information icon beside the program's name in a large bold font, its
 * version line and a one-line description of what it does, above a single Ok button that accepts.
 * The layout is fixed to its size hint, so the dialog cannot be resized.
 */
#include "gui/dialogs/AboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#ifndef SIFTERLY_VERSION
// Builds that do not define SIFTERLY_VERSION get this value, so versionText always has a string
// literal to join.
#define SIFTERLY_VERSION "0"
#endif

namespace sifterly {

QString AboutBox::versionText() {
  // The preprocessor joins the two adjacent literals into one, so with the value above the text
  // reads "Version 0".
  return QStringLiteral("Version " SIFTERLY_VERSION);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  picture->setAlignment(Qt::AlignTop);
  row->addWidget(picture);

  auto* texts = new QVBoxLayout;
  auto* name = new QLabel("Sifterly", this);
  name->setObjectName("name");
  QFont big = name->font();
  // Scales the label's own font, so a 10 point font becomes 16 point.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  name->setFont(big);
  auto* version = new QLabel(versionText(), this);
  version->setObjectName("version");
  auto* what = new QLabel(
      "Collects every link of an HTML page in one sortable list, to save, export\n"
      "and hand over to a download manager.",
      this);
  what->setObjectName("description");
  texts->addWidget(name);
  texts->addWidget(version);
  texts->addSpacing(8);
  texts->addWidget(what);
  row->addLayout(texts, 1);
  outer->addLayout(row);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  outer->addWidget(buttons);
  // SetFixedSize makes the dialog take its layout's size hint and stops the user from resizing it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace sifterly
