#pragma once

#include <QColor>
#include <QDialog>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sifterly {

class TFilenameEdit;

// The open document dialog, "Opening HTML": where the next document comes
// from. Local-file mode takes a file and an optional base URL against which
// its relative links are resolved; web mode takes a URL and the proxy to
// fetch it through. Invalid input is never reported in words: the text turns
// maroon and Ok is disabled.
class TOpenHTMLForm : public QDialog {
  Q_OBJECT

 public:
  static inline const QColor kInvalidColour{128, 0, 0};  // maroon
  static inline const QColor kValidColour{0, 0, 0};      // black

  explicit TOpenHTMLForm(QWidget* parent = nullptr);

  // Controls, by their component names.
  QRadioButton* rbFromFile = nullptr;
  QGroupBox* gbFromFile = nullptr;
  TFilenameEdit* HTMLName = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* eDefaultURL = nullptr;
  QRadioButton* rbFromWeb = nullptr;
  QGroupBox* gbFromWeb = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* eURL = nullptr;
  QCheckBox* cbUseProxy = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* eProxy = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* ePort = nullptr;
  QCheckBox* cbClearList = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* Button2 = nullptr;

  // Switches between the two groups; the radio buttons stay usable.
  void SetWebMode(bool Value);

  // Handlers.
  void rbFromFileClick();
  void rbFromWebClick();
  void cbUseProxyClick();
  void eURLChange();
  void eDefaultURLChange();
  void HTMLNameAfterDialog();

  // The proxy fields from the shared settings, and back on Ok.
  void LoadProxySettings();
  void StoreProxySettings() const;
  // Clipboard text that begins with "http://" (any letter case) goes into
  // eURL unchanged and the dialog opens in web mode; other text changes
  // nothing.
  void TakeClipboardText(const QString& text);

  // The outputs of one call for the modal result (1 Ok, 2 otherwise); the
  // result after the emptiness checks.
  int Outputs(int result, std::string& CurrentURL, std::string& DocFile, bool& ClearList,
              bool& FromWeb) const;

  // The text colour an edit shows (normal, not disabled).
  static QColor TextColour(const QLineEdit* edit);
  static void SetTextColour(QLineEdit* edit, const QColor& colour);

 private:
  void BuildFileGroup();
  void BuildWebGroup();
};

// Shows the open document dialog modally and hands back the choice. All four
// arguments are outputs; they are written in every case, but mean something
// only when the result is 1 (go ahead). 2: nothing to import (Cancel, the
// window closed, no file name or an empty URL). On Ok the proxy fields are
// stored in the shared settings, in both modes.
int OpenHTMLDialog(std::string& CurrentURL, std::string& DocFile, bool& ClearList, bool& FromWeb,
                   QWidget* parent = nullptr);

}  // namespace sifterly
