#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace sifterly {

// The Open address dialog: one web address (http or https, with a host) to
// fetch and list the links of, with the addresses opened before in the
// drop-down list. Ok stays disabled until the address can be fetched.
class TOpenAddressForm : public QDialog {
  Q_OBJECT

 public:
  TOpenAddressForm(const std::vector<std::string>& history, QWidget* parent = nullptr);

  QComboBox* cbAddress = nullptr;
  QCheckBox* cbClearList = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;

  // Clipboard text that is a web address (blanks around it aside) becomes
  // the address; other text changes nothing.
  void TakeClipboardText(const QString& text);
  // The address as typed, without the blanks around it.
  std::string Address() const;

 private:
  void AddressChange();
};

// Shows the dialog modally, history in its drop-down list. On Ok: true, with
// the address and the state of "Clear previous"; otherwise false.
bool OpenAddressDialog(std::string& Address, bool& ClearList,
                       const std::vector<std::string>& History, QWidget* parent = nullptr);

}  // namespace sifterly
