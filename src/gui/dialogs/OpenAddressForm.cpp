/*
 * The Open address dialog. Ok is enabled only while the trimmed edit text passes IsWebAddress,
 * which is checked at construction and on every edit. OpenAddressDialog puts a web address from
 * the clipboard into the edit and runs the dialog modally. On acceptance it hands back the trimmed
 * address and the state of "Clear previous".
 */
#include "gui/dialogs/OpenAddressForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/Text.h"
#include "core/url/WebAddress.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

TOpenAddressForm::TOpenAddressForm(const std::vector<std::string>& history, QWidget* parent)
    : QDialog(parent) {
  setObjectName("OpenAddressForm");
  setWindowTitle("Open address");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  auto* label = new QLabel("&Address:", this);
  cbAddress = new QComboBox(this);
  cbAddress->setObjectName("cbAddress");
  cbAddress->setEditable(true);
  // NoInsert keeps a typed address out of the drop-down list when Enter is pressed.
  cbAddress->setInsertPolicy(QComboBox::NoInsert);
  cbAddress->setMinimumWidth(420);
  for (const std::string& address : history)
    cbAddress->addItem(toDisplay(address));
  // Adding items to an editable combo box puts the first entry into the edit; this empties the
  // edit again while the list is kept.
  cbAddress->setEditText(QString());
  label->setBuddy(cbAddress);
  outer->addWidget(label);
  outer->addWidget(cbAddress);

  auto* bottom = new QHBoxLayout;
  cbClearList = new QCheckBox("&Clear previous", this);
  cbClearList->setObjectName("cbClearList");
  cbClearList->setChecked(true);
  bOk = new QPushButton("&Ok", this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bCancel = new QPushButton("Cancel", this);
  bCancel->setObjectName("bCancel");
  bottom->addWidget(cbClearList);
  bottom->addStretch(1);
  bottom->addWidget(bOk);
  bottom->addWidget(bCancel);
  outer->addSpacing(4);
  outer->addLayout(bottom);

  connect(cbAddress, &QComboBox::editTextChanged, this, [this] { AddressChange(); });
  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The signal was connected after the edit text was set, so Ok's first state is computed here.
  AddressChange();
  cbAddress->setFocus();
  adjustSize();
  centerOnScreen(this);
}

void TOpenAddressForm::TakeClipboardText(const QString& text) {
  const std::string address = trimBlanks(bytesOf(text));
  // setEditText fires editTextChanged, so AddressChange enables Ok for the address taken over.
  if (IsWebAddress(address)) cbAddress->setEditText(toDisplay(address));
}

std::string TOpenAddressForm::Address() const {
  return trimBlanks(bytesOf(cbAddress->currentText()));
}

void TOpenAddressForm::AddressChange() {
  bOk->setEnabled(IsWebAddress(Address()));
}

bool OpenAddressDialog(std::string& Address, bool& ClearList,
                       const std::vector<std::string>& History, QWidget* parent) {
  TOpenAddressForm form(History, parent);
  // The clipboard pointer is checked before use.
  if (const QClipboard* clipboard = QGuiApplication::clipboard())
    form.TakeClipboardText(clipboard->text());
  // The address must pass IsWebAddress again after acceptance, so false covers both Cancel and an
  // address that cannot be fetched.
  if (form.exec() != QDialog::Accepted || !IsWebAddress(form.Address())) return false;
  Address = form.Address();
  ClearList = form.cbClearList->isChecked();
  return true;
}

}  // namespace sifterly
