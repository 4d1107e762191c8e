/*
 * Edits the download manager settings: the aria2 address, secret and own-instance choice, the KGet
 * folder, and the command templates. Execute copies the settings into the controls and runs the
 * dialog modally. Only on Ok does it replace the whole settings object with one that Shown builds
 * afresh from the controls. The accept override runs before that, and parses every template that
 * Shown would keep. The first one that fails is shown in an error box, and the dialog stays open.
 */
#include "gui/dialogs/DownloadManagersForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/LineList.h"
#include "core/base/Prompts.h"
#include "core/base/Text.h"
#include "core/handoff/CommandTemplate.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

TDownloadManagersForm::TDownloadManagersForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TDownloadManagersForm");
  setWindowTitle("Download managers");
  setModal(true);

  eAria2Address = new QLineEdit(this);
  eAria2Address->setObjectName("eAria2Address");
  eAria2Address->setMinimumWidth(380);
  eAria2Secret = new QLineEdit(this);
  eAria2Secret->setObjectName("eAria2Secret");
  // The secret is visible while it is being edited and masked otherwise.
  eAria2Secret->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  cbAria2OwnInstance =
      new QCheckBox("&Start an aria2 of my own when none answers (ends with the window)", this);
  cbAria2OwnInstance->setObjectName("cbAria2OwnInstance");
  eKGetFolder = new QLineEdit(this);
  eKGetFolder->setObjectName("eKGetFolder");
  eKGetFolder->setPlaceholderText("the download folder");
  mCommands = new QPlainTextEdit(this);
  mCommands->setObjectName("mCommands");
  // No wrapping keeps each command on one visual line, matching one template per line. With Tab
  // moving focus, a tab character cannot be typed.
  mCommands->setLineWrapMode(QPlainTextEdit::NoWrap);
  mCommands->setTabChangesFocus(true);
  mCommands->setPlaceholderText("wget -P {dir} {url}");
  mCommands->setMinimumHeight(110);

  auto* form = new QFormLayout;
  form->addRow("aria2 &RPC address:", eAria2Address);
  form->addRow("aria2 s&ecret:", eAria2Secret);
  // The empty label puts the check box in the field column, under the edits.
  form->addRow(QString(), cbAria2OwnInstance);
  form->addRow("&KGet folder:", eKGetFolder);
  auto* help = new QLabel(
      "&Commands, one per line. {url}, {dir}, {name} and {referer} are filled per URL; "
      "{list} names a file of all URLs (one command for all). No shell runs them.",
      this);
  help->setWordWrap(true);
  // The buddy lets the label's &C mnemonic move focus to the command list.
  help->setBuddy(mCommands);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("bOk");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("bCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(help);
  layout->addWidget(mCommands, 1);
  layout->addWidget(buttons);
}

bool TDownloadManagersForm::Execute(DownloadManagerSettings& settings) {
  eAria2Address->setText(toDisplay(settings.Aria2Address));
  eAria2Secret->setText(toDisplay(settings.Aria2Secret));
  cbAria2OwnInstance->setChecked(settings.Aria2OwnInstance);
  eKGetFolder->setText(toDisplay(settings.KGetFolder));
  QStringList commands;
  for (const std::string& command : settings.CommandTemplates)
    commands << toDisplay(command);
  mCommands->setPlainText(commands.join('\n'));
  adjustSize();
  centerOnScreen(this);
  // On Cancel the settings are left untouched and false is returned.
  if (exec() != QDialog::Accepted) return false;
  // Shown is evaluated again here. accept has already checked that the same lines parse.
  settings = Shown();
  return true;
}

DownloadManagerSettings TDownloadManagersForm::Shown() const {
  DownloadManagerSettings s;
  s.Aria2Address = bytesOf(eAria2Address->text().trimmed());
  // A blank or all-space address falls back to the default address.
  if (s.Aria2Address.empty()) s.Aria2Address = DownloadManagerSettings::kDefaultAria2Address;
  // Unlike the address and the folder, the secret is kept untrimmed.
  s.Aria2Secret = bytesOf(eAria2Secret->text());
  s.Aria2OwnInstance = cbAria2OwnInstance->isChecked();
  s.KGetFolder = bytesOf(eKGetFolder->text().trimmed());
  // Blank lines are dropped and the rest are trimmed. For example, "  wget {url} \n\n" gives the
  // single template "wget {url}".
  for (const std::string& line : splitLines(bytesOf(mCommands->toPlainText())))
    if (!trimBlanks(line).empty()) s.CommandTemplates.push_back(trimBlanks(line));
  return s;
}

void TDownloadManagersForm::accept() {
  for (const std::string& line : Shown().CommandTemplates) {
    std::string error;
    // Only lines that Shown keeps are checked. An error stops the close at the first bad template.
    if (!CommandTemplate::Parse(line, &error)) {
      showErrorBox(error + ":\r\n" + line);
      return;
    }
  }
  QDialog::accept();
}

}  // namespace sifterly
