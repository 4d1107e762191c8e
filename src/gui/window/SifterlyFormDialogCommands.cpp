// The commands of the main window whose work other parts of the program
// supply: the Open command, the sequence generator, the tag list editor and
// the hand-off to the download managers. Each hands its work to the class
// that does it.
#include <QAction>

#include "core/list/Sequence.h"
#include "gui/dialogs/LabelsForm.h"
#include "gui/dialogs/SeqForm.h"
#include "gui/window/EndpointDispatch.h"
#include "gui/window/ImportDriver.h"
#include "gui/window/SendDispatch.h"
#include "gui/window/SifterlyForm.h"

namespace sifterly {

void TSifterlyForm::ImportHTML() {
  Opener().ImportHTML();
}

ImportDriver& TSifterlyForm::Opener() {
  if (!Opener_) Opener_ = new ImportDriver(*this);
  return *Opener_;
}

void TSifterlyForm::miGenerateSequenceClick() {
  if (!SeqForm_) CreateDialogs();
  std::string text;
  if (SeqForm_->ExecuteSeqForm(text) != QDialog::Accepted) return;
  AddSequenceLines(FList, text);
  UpdateCount();
}

void TSifterlyForm::miLabelsClick() {
  if (!LabelsForm_) CreateDialogs();
  std::string text = joinLines(Sifterly.Labels());
  if (LabelsForm_->ExecuteLabelsForm(text) == QDialog::Accepted)
    Sifterly.Labels() = splitLines(text);
}

void TSifterlyForm::miSendTo(int tag) {
  Command([&] { FSendDispatch->miSendTo(tag); });
}

void TSifterlyForm::miYourFavoriteClick() {
  FSendDispatch->miYourFavoriteClick();
}

void TSifterlyForm::pmListViewPopup() {
  const bool rows = FList.Count() > 0 && FList.SelectedCount() > 0;
  for (const char* name : {"miDelete", "miSendToHarvex2", "miSendToDuplon2", "miSendToEndpoint2",
                           "miCreateShortcut", "miViewInBrowser", "miCopyURL"})
    Action(name)->setEnabled(rows);
}

void TSifterlyForm::miDownloadManagersClick() {
  FEndpointDispatch->miDownloadManagersClick();
}

void TSifterlyForm::DetectDownloadManagers() {
  FSendDispatch->DetectDownloadManagers();
}

void TSifterlyForm::UpdateSendControls() {
  FSendDispatch->UpdateSendControls();
}

}  // namespace sifterly
