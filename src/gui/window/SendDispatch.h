#pragma once

#include <memory>

namespace sifterly {

class TDuplonSendForm;
class TFavoriteForm;
class THarvexSendForm;
class TSifterlyForm;

// The hand-off's side of the main window, owned by it: finding the download
// managers at start-up, the favourite manager and its dialog, the state of
// the send commands, and the one handler behind all of them, which runs the
// chosen manager's send dialog on the selected rows and takes the rows of
// the URLs sent out of the list.
class TSendDispatch {
 public:
  explicit TSendDispatch(TSifterlyForm& form);
  ~TSendDispatch();
  TSendDispatch(const TSendDispatch&) = delete;
  TSendDispatch& operator=(const TSendDispatch&) = delete;

  // The two send dialogs, Harvex's first; made at start-up after the About
  // box, or when first needed.
  void CreateDialogs();
  THarvexSendForm* HarvexSendForm();
  TDuplonSendForm* DuplonSendForm();
  // The favourite dialog, once it has been needed.
  TFavoriteForm* FavoriteForm() const { return favoriteForm_.get(); }

  // Which managers are installed, and the favourite: the stored one, else
  // the user's choice. Neither manager installed is said in an error box,
  // and every send command stays hidden or disabled.
  void DetectDownloadManagers();
  // Both installed: the favourite dialog. One: that one becomes the
  // favourite, and an information box says so.
  void ChooseFavorite();
  // Shows and enables the send commands of the installed managers, and gives
  // the double click, Enter and the popup menu to the favourite.
  void UpdateSendControls();

  // Every send command: tag 1 Harvex, 2 Duplon, anything else none.
  void miSendTo(int tag);
  void miYourFavoriteClick();

 private:
  TSifterlyForm& form_;
  THarvexSendForm* harvexSendForm_ = nullptr;  // owned by the window
  TDuplonSendForm* duplonSendForm_ = nullptr;
  std::unique_ptr<TFavoriteForm> favoriteForm_;
};

}  // namespace sifterly
