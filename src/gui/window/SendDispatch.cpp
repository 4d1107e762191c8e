/*
 * Finds the installed download managers, settles the favourite and runs the send commands for the
 * main window. COM is initialised for the object's life. The send dialogs are made lazily with the
 * window as parent, while the favourite dialog is owned here. DetectDownloadManagers sets the
 * installed flags that ChooseFavorite and UpdateSendControls rest on, so it runs before them at
 * start-up.
 */
#include "gui/window/SendDispatch.h"

#include <string>
#include <vector>

#include "core/base/Prompts.h"
#include "core/handoff/DownloadManagers.h"
#include "core/handoff/Favorite.h"
#include "core/handoff/SentRows.h"
#include "core/platform/Com.h"
#include "core/settings/Settings.h"
#include "gui/dialogs/DuplonSendForm.h"
#include "gui/dialogs/FavoriteForm.h"
#include "gui/dialogs/HarvexSendForm.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/window/SifterlyForm.h"

namespace sifterly {

namespace {

const char kNoManager[] =
    "Harvex not found...\r\nDuplon not found...\r\nDownload Harvex or Duplon\r\nand use this "
    "program";

}  // namespace

TSendDispatch::TSendDispatch(TSifterlyForm& form) : form_(form) {
  // Duplon is reached through its component class for as long as the
  // program runs.
  CoInitialize();
}

TSendDispatch::~TSendDispatch() {
  // The favourite dialog goes first, so it is destroyed while COM from the constructor is still
  // initialised.
  favoriteForm_.reset();
  CoUninitialize();
}

void TSendDispatch::CreateDialogs() {
  HarvexSendForm();
  DuplonSendForm();
}

THarvexSendForm* TSendDispatch::HarvexSendForm() {
  // Parented to the window, which deletes it; this object never frees it.
  if (!harvexSendForm_) harvexSendForm_ = new THarvexSendForm(&form_);
  return harvexSendForm_;
}

TDuplonSendForm* TSendDispatch::DuplonSendForm() {
  if (!duplonSendForm_) duplonSendForm_ = new TDuplonSendForm(&form_);
  return duplonSendForm_;
}

void TSendDispatch::DetectDownloadManagers() {
  HarvexInstalled = FindHarvex();
  DuplonInstalled = FindDuplon();
  if (!HarvexInstalled && !DuplonInstalled) {
    showErrorBox(kNoManager);
    return;
  }
  int32_t stored = -1;
  // A stored value is taken as it is; a key without a value asks the user; no key leaves the
  // setting untouched.
  switch (ReadStoredFavorite(stored)) {
    case StoredFavorite::Value:
      settings().Favorite = stored;
      break;
    case StoredFavorite::NoValue:
      ChooseFavorite();
      break;
    case StoredFavorite::NoKey:
      break;
  }
  // A first start whose choice was closed without one asks once more.
  if (settings().Favorite < 0) ChooseFavorite();
}

void TSendDispatch::ChooseFavorite() {
  if (!favoriteForm_) favoriteForm_ = std::make_unique<TFavoriteForm>();
  if (HarvexInstalled && DuplonInstalled) {
    favoriteForm_->adjustSize();
    centerOnScreen(favoriteForm_.get());
    favoriteForm_->exec();
    return;
  }
  // Neither installed: nothing to choose, and the favourite stays as it was.
  if (!HarvexInstalled && !DuplonInstalled) return;
  // With only Duplon installed, chosen is kFavoriteDuplon and other is kFavoriteHarvex, so the box
  // says Duplon is the favourite and Harvex is not installed.
  const int32_t chosen = HarvexInstalled ? kFavoriteHarvex : kFavoriteDuplon;
  const int32_t other = HarvexInstalled ? kFavoriteDuplon : kFavoriteHarvex;
  SetFavorite(chosen);
  prompts().message({std::string("Your favorite is ") + ManagerName(chosen) + ".\r\n" +
                         ManagerName(other) + " is not installed...",
                     "Information", MsgIcon::Information, MsgButtons::Ok});
}

void TSendDispatch::UpdateSendControls() {
  const int favorite = settings().Favorite;
  form_.SetListViewTag(favorite);
  form_.ShowSendCommands(HarvexInstalled, DuplonInstalled);
  if (favorite != kFavoriteHarvex && favorite != kFavoriteDuplon) return;
  form_.ShowFavorite(favorite, std::string("Double click for send to ") + ManagerName(favorite) +
                                   ";\r\nUse [Shift] and/or [Ctrl] keys for multi-select");
}

void TSendDispatch::miSendTo(int tag) {
  // The list is the command's own; the dialog empties and removes entries.
  std::vector<std::string> urls = form_.List().SelectedURLs();
  // An empty selection or a tag of neither manager, such as 0 from Enter without a favourite, only
  // refreshes the count.
  if (urls.empty() || (tag != kFavoriteHarvex && tag != kFavoriteDuplon)) {
    form_.UpdateCount();
    return;
  }
  if (tag == kFavoriteHarvex)
    HarvexSendForm()->ShowHarvexSend(urls);
  else
    DuplonSendForm()->ShowDuplonSend(urls);
  RemoveSentRows(form_.List(), urls);
  form_.UpdateCount();
}

void TSendDispatch::miYourFavoriteClick() {
  ChooseFavorite();
  UpdateSendControls();
}

}  // namespace sifterly
