#pragma once

#include <QDialog>

namespace sifterly {

// The About box: the program's name and version and a line on what it does.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  static QString versionText();
};

}  // namespace sifterly
