// The main window's safety net for the user's list: undo and redo of every
// change of the rows, the versions a save replaced, and the last session.
#include <QAction>

#include "core/list/LastSession.h"
#include "core/list/RowsRestore.h"
#include "core/list/VersionStore.h"
#include "gui/dialogs/VersionsForm.h"
#include "gui/window/SessionKeeper.h"
#include "gui/window/SifterlyForm.h"

namespace sifterly {

void TSifterlyForm::SetUpSafetyNet() {
  FList.EnableUndo();
  FList.History()->SetOnChange([this] { UpdateUndoActions(); });
  UpdateUndoActions();
  FVersions = std::make_unique<VersionStore>(VersionStore::DefaultFolder());
  FFile.KeepVersionsIn(FVersions.get());
  FLastSession = std::make_unique<LastSession>(LastSession::DefaultPath(), FVersions.get());
  FSessionKeeper = std::make_unique<SessionKeeper>(FList, *FLastSession);
}

void TSifterlyForm::UpdateUndoActions() {
  const UndoHistory* history = FList.History();
  Action("miUndo")->setEnabled(history && history->CanUndo());
  Action("miRedo")->setEnabled(history && history->CanRedo());
}

void TSifterlyForm::FlushSession() {
  if (FSessionKeeper) runShowingErrors([this] { FSessionKeeper->Flush(); });
}

void TSifterlyForm::miUndoClick() {
  FList.Undo();
  UpdateCount();
}

void TSifterlyForm::miRedoClick() {
  FList.Redo();
  UpdateCount();
}

void TSifterlyForm::miRestoreVersionClick() {
  TVersionsForm dialog(FVersions->List(), this);
  std::optional<KeptVersion> chosen = dialog.ExecuteVersionsForm();
  if (!chosen) return;
  RestoreRowsFromFile(FList, chosen->path);
  // A kept session is no file of the user's: Save then asks where to go.
  FFile.Name(chosen->original == FLastSession->Path() ? std::string() : chosen->original);
  SetCaptionFromFile();
  UpdateCount();
}

void TSifterlyForm::miRestoreSessionClick() {
  RestoreRowsFromFile(FList, FLastSession->Path());
  // The rows belong to no file now: a Save must not write them over the
  // file that was open before.
  FFile.Name({});
  SetCaptionFromFile();
  UpdateCount();
}

}  // namespace sifterly
