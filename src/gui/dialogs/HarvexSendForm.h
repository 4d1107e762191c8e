#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/SendForm.h"

namespace sifterly {

// The base folder of the local file names the Harvex dialog proposes: empty
// at program start, Harvex's own download folder once the dialog is first
// shown, and the folder the user last picked in its browse dialog from then
// on. Never saved.
extern std::string HarvexFolder;

// "Send URL to Harvex": the send dialog for Harvex. Its local file name is
// changed only through the browse button; the folder picked there becomes
// HarvexFolder for every later proposal of the run. Without a HarvexFolder
// nothing is proposed, and Harvex picks the file name itself.
class THarvexSendForm : public TSendForm {
  Q_OBJECT

 public:
  explicit THarvexSendForm(QWidget* parent = nullptr);

  QLabel* Label2 = nullptr;  // "&Local file name:"

  // Walks through URLs (not empty); they come back holding the URLs whose
  // rows are to go. Fills an empty HarvexFolder from Harvex's download
  // folder first. The dialog's result, which callers need not consult.
  int ShowHarvexSend(std::vector<std::string>& URLs);

  // The browse dialog's hooks.
  void eFilenameBeforeDialog(std::string& Name);
  void eFilenameAfterDialog(std::string& Name);

 protected:
  std::string ProposedName(const std::string& URL) const override;
  bool StripsQuotes() const override { return true; }
  bool FileNameAllowsSend(const std::string& fileName) const override;
  bool SendShown() override;
};

}  // namespace sifterly
