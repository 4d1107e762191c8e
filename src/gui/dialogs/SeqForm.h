#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "core/list/Sequence.h"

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
  // "GO!" puts a long run into the box this many lines at a time, letting
  // the window repaint in between; a run that takes more than a moment
  // shows its progress, with a way to stop it.
  static constexpr std::uint64_t kChunkLines = 16384;

  explicit TSeqForm(QWidget* parent = nullptr);

  // Empties the text box and shows the dialog modally. On "&Ok" Text becomes
  // the box's lines, each followed by CR LF; otherwise it becomes empty.
  // Returns the dialog's result (QDialog::Accepted on "&Ok").
  int ExecuteSeqForm(std::string& Text);

  // "GO!": the URLs of the fields appended to the text box, one per line,
  // after what it holds. A marker that does not occur in the pattern gets an
  // error box and changes nothing; so does a long run the user stops.
  void bGOClick();
  // "Clear": empties the text box.
  void bClearClick();

  // What the fields ask for, read as the generator takes it.
  SequenceSpec Sequence() const;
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
};

}  // namespace sifterly
