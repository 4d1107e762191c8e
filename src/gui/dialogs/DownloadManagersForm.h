#pragma once

#include <QDialog>

#include "core/settings/DownloadManagerSettings.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace sifterly {

// Options > Download managers...: aria2's RPC address and secret and whether
// the program may start an aria2 of its own, KGet's folder, and the command
// templates, one per line. Ok checks every template first: one that does not
// parse is named in an error box and the dialog stays open.
class TDownloadManagersForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDownloadManagersForm(QWidget* parent = nullptr);

  // Shows the dialog with settings; on Ok they take the values shown and
  // true is returned.
  bool Execute(DownloadManagerSettings& settings);

  // --- controls, by component name ---
  QLineEdit* eAria2Address = nullptr;
  QLineEdit* eAria2Secret = nullptr;
  QCheckBox* cbAria2OwnInstance = nullptr;
  QLineEdit* eKGetFolder = nullptr;
  QPlainTextEdit* mCommands = nullptr;

  void accept() override;

 private:
  DownloadManagerSettings Shown() const;
};

}  // namespace sifterly
