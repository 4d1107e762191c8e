// The commands of the main window whose work other parts of the program
// supply: the Open command, the sequence generator, the tag list editor and
// the hand-off to the download managers. Each is bound to its controls
// already; the body here is what the window does until that part joins it,
// and becomes a call into the class that does the work.
#include <QAction>

#include "app/LabelsForm.h"
#include "app/SeqForm.h"
#include "app/Sequence.h"
#include "app/SifterlyForm.h"

namespace sifterly {

void TSifterlyForm::ImportHTML() {}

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
  Command([&] {
    // Without a send dialog for the tag's manager nothing is sent and no row
    // removed; the count is refreshed as after every send.
    (void)tag;
    UpdateCount();
  });
}

void TSifterlyForm::miYourFavoriteClick() {}

void TSifterlyForm::pmListViewPopup() {
  const bool rows = FList.Count() > 0 && FList.SelectedCount() > 0;
  for (const char* name : {"miDelete", "miSendToHarvex2", "miSendToDuplon2", "miCreateShortcut",
                           "miViewInBrowser", "miCopyURL"})
    Action(name)->setEnabled(rows);
}

// Until detection exists no manager is found, and every send command stays
// as it was made: hidden or disabled.
void TSifterlyForm::DetectDownloadManagers() {}

void TSifterlyForm::UpdateSendControls() {}

}  // namespace sifterly
