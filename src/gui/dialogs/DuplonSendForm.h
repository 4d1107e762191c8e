#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/SendForm.h"

namespace sifterly {

// "Send URL to Duplon": the send dialog for Duplon. Beside the URL and the
// local file name, which the user may type, it has a free information text
// that goes with every URL and stays from one URL to the next and from one
// showing to the next. The proposed file name is always below Duplon's own
// download folder (a bare name when Duplon has none); a folder picked in the
// browse dialog changes only the current URL's file name.
class TDuplonSendForm : public TSendForm {
  Q_OBJECT

 public:
  explicit TDuplonSendForm(QWidget* parent = nullptr);

  QLabel* Label3 = nullptr;  // "&Local file name:"
  QLabel* Label2 = nullptr;  // "&Information:"
  QLineEdit* eInfo = nullptr;

  // Walks through URLs (not empty); they come back holding the URLs whose
  // rows are to go. The dialog's result, which callers need not consult.
  int ShowDuplonSend(std::vector<std::string>& URLs) { return ShowSend(URLs); }

 protected:
  std::string ProposedName(const std::string& URL) const override;
  bool StripsQuotes() const override { return false; }
  bool FileNameAllowsSend(const std::string& fileName) const override;
  bool SendShown() override;
};

}  // namespace sifterly
