/*
 * Implements the Duplon variant of the send form on top of TSendForm. It adds an information row
 * and supplies the naming, the file name check and the send call. The constructor adds its row
 * before FinishLayout. Label3 is the same widget as the base's FileLabel.
 */
#include "gui/dialogs/DuplonSendForm.h"

#include <QLabel>
#include <QLineEdit>

#include "core/handoff/DownloadManagers.h"
#include "core/handoff/Endpoints.h"
#include "core/handoff/SendNaming.h"
#include "core/settings/Settings.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

TDuplonSendForm::TDuplonSendForm(QWidget* parent)
    : TSendForm("Send URL to Duplon", "Label3", parent) {
  setObjectName("DuplonSendForm");
  // Label3 is only another name for the base's file label.
  Label3 = FileLabel;
  Label2 = new QLabel("&Information:", this);
  Label2->setObjectName("Label2");
  eInfo = new QLineEdit(this);
  eInfo->setObjectName("eInfo");
  Label2->setBuddy(eInfo);
  AddRow(Label2, eInfo);
  FinishLayout();
}

std::string TDuplonSendForm::ProposedName(const std::string& URL) const {
  return ProposedFileName(URL, DuplonStoreIn, settings().DirFromURL);
}

bool TDuplonSendForm::FileNameAllowsSend(const std::string& fileName) const {
  // A name that ends in a folder separator names no file.
  const std::string_view name = LastComponent(fileName);
  // An empty name is allowed. Otherwise the last path component must be non-empty and valid, so
  // "dl/" is refused.
  return fileName.empty() || (!name.empty() && IsValidFileName(name));
}

bool TDuplonSendForm::SendShown() {
  // The result of Duplon's send is returned as is.
  return SendToDuplon(bytesOf(eURL->text()), bytesOf(eFilename->text()), bytesOf(eInfo->text()));
}

}  // namespace sifterly
