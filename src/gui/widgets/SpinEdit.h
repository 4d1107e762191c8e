#pragma once

#include <QSpinBox>

namespace sifterly {

// A whole-number spin field whose value is what its text says: a number
// outside the range reads as the nearer end, and a text that is no whole
// number (empty, a lone sign) reads as the lowest allowed value. That value
// may lie inside the range rather than at its low end: the start and end of
// a sequence take any 32-bit number, yet an empty field means 0. When the
// field loses the focus with such a text, it shows that value.
class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  SpinEdit(int minimum, int maximum, int lowestAllowed, QWidget* parent = nullptr);

  // The value of the text as it stands, whether or not it was interpreted.
  int Value() const;
  // The value a text reads as.
  int Value(const QString& text) const;
  int LowestAllowed() const { return lowest_; }

 protected:
  void fixup(QString& input) const override;

 private:
  int lowest_;
};

}  // namespace sifterly
