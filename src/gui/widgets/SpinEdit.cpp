#include "gui/widgets/SpinEdit.h"

#include <algorithm>

namespace sifterly {

SpinEdit::SpinEdit(int minimum, int maximum, int lowestAllowed, QWidget* parent)
    : QSpinBox(parent), lowest_(std::clamp(lowestAllowed, minimum, maximum)) {
  setRange(minimum, maximum);
  setValue(lowest_);
}

int SpinEdit::Value() const {
  return Value(cleanText());
}

int SpinEdit::Value(const QString& text) const {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok, 10);
  if (!ok) return lowest_;
  return static_cast<int>(std::clamp<qlonglong>(n, minimum(), maximum()));
}

void SpinEdit::fixup(QString& input) const {
  // Without this the field would go back to its last value, which is not
  // the value its text reads as.
  input = QString::number(Value(input));
}

}  // namespace sifterly
