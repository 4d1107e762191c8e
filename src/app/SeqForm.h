#pragma once

#include <QDialog>
#include <string>

#include "app/Sequence.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sifterly {

class SpinEdit;

// The sequence dialog, "Generate sequential URLs": a URL pattern with a
// marker where the number goes, the range and the number format; "GO!" lists
// the URLs in a text box that the user may edit, "&Ok" hands its lines over.
// Made once and reused, so every field but the text box keeps what the user
// left in it for the rest of the run.
class TSeqForm : public QDialog {
  Q_OBJECT

 public:
  // The pattern the URL field starts with.
  static constexpr const char* kDefaultPattern = "http://www.example.com/file###.zip";
  // A run this long or longer may show its progress (with a way to stop it)
  // when it takes more than a moment.
  static constexpr std::uint64_t kProgressFrom = 200000;

  explicit TSeqForm(QWidget* parent = nullptr);

  // Empties the text box and shows the dialog modally. On "&Ok" Text becomes
  // the box's lines, each followed by CR LF; otherwise it becomes empty.
  // Returns the dialog's result (QDialog::Accepted on "&Ok").
  int ExecuteSeqForm(std::string& Text);

  // "GO!": the URLs of the fields appended to the text box, one per line,
  // after what it holds. A marker that does not occur in the pattern gets an
  // error box and changes nothing.
  void bGOClick();
  // "Clear": empties the text box.
  void bClearClick();

  // What the fields ask for, read as the generator takes it.
  SequenceSpec Spec() const;
  // The text box's lines as bytes, each followed by CR LF.
  std::string URLsText() const;

  QLineEdit* eURL = nullptr;
  QComboBox* eIndicator = nullptr;
  QCheckBox* cbZeros = nullptr;
  SpinEdit* eDigitsCount = nullptr;
  SpinEdit* eStartAt = nullptr;
  SpinEdit* eTo = nullptr;
  QCheckBox* cbHex = nullptr;
  QPushButton* bGO = nullptr;
  QPlainTextEdit* mURLs = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;
  QPushButton* bClear = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The URLs of spec as one text, a line break after each. False when the
  // user stopped a long run.
  bool BuildText(const SequenceSpec& spec, std::string& text);
  // Adds text (lines, each with its break) at the end of the box, on a line
  // of its own, and shows its end.
  void AppendToURLs(const std::string& text);
};

}  // namespace sifterly
