/*
 * The Harvex flavour of the send dialog, built on TSendForm. Names are proposed under
 * HarvexFolder, and a name is judged by its last path component alone. The send goes to
 * SendToHarvex with the texts the edits show and the configured Harvex path. The browse hooks hand
 * the file dialog only the bare name. After browsing, the picked folder becomes HarvexFolder and
 * the name is rebuilt beneath it with the URL's own sub-folder, so each later proposal of the run
 * starts there.
 */
#include "gui/dialogs/HarvexSendForm.h"

#include <QLineEdit>

#include "core/base/Files.h"
#include "core/handoff/DownloadManagers.h"
#include "core/handoff/Endpoints.h"
#include "core/handoff/SendNaming.h"
#include "core/settings/Settings.h"
#include "core/url/UrlParts.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

std::string HarvexFolder;

THarvexSendForm::THarvexSendForm(QWidget* parent)
    : TSendForm("Send URL to Harvex", "Label2", parent) {
  setObjectName("HarvexSendForm");
  Label2 = FileLabel;
  eFilename->setTypeable(false);
  // The lambdas bind the hooks to this dialog; both take the name by reference and change it in
  // place.
  eFilename->BeforeDialog = [this](std::string& name) { eFilenameBeforeDialog(name); };
  eFilename->AfterDialog = [this](std::string& name) { eFilenameAfterDialog(name); };
  FinishLayout();
}

int THarvexSendForm::ShowHarvexSend(std::vector<std::string>& URLs) {
  // Filled only while empty, so a folder picked through browse in an earlier showing survives
  // every later showing.
  if (HarvexFolder.empty()) HarvexFolder = HarvexLocalDir;
  return ShowSend(URLs);
}

std::string THarvexSendForm::ProposedName(const std::string& URL) const {
  // Without a folder Harvex gets no file name and chooses one itself.
  return HarvexFolder.empty() ? std::string()
                              : ProposedFileName(URL, HarvexFolder, settings().DirFromURL);
}

bool THarvexSendForm::FileNameAllowsSend(const std::string& fileName) const {
  // Only the part after the last separator is checked: an empty one passes, so a send without a
  // local file name is allowed, and any other must be a valid file name.
  const std::string_view name = LastComponent(fileName);
  return name.empty() || IsValidFileName(name);
}

bool THarvexSendForm::SendShown() {
  // Sends what the edits hold now, so a name rebuilt by the browse hooks is the one Harvex gets.
  return SendToHarvex(bytesOf(eURL->text()), bytesOf(eFilename->text()), settings().HarvexPath);
}

void THarvexSendForm::eFilenameBeforeDialog(std::string& Name) {
  // The file dialog is given only the name, without any folder.
  Name = std::string(LastComponent(Name));
}

void THarvexSendForm::eFilenameAfterDialog(std::string& Name) {
  // An empty Name changes neither HarvexFolder nor the name.
  if (Name.empty()) return;
  std::string folder = extractFilePath(Name);
  // The folder ends in exactly one '/' before it is stored, e.g. "/dl" becomes "/dl/", so the
  // concatenation below needs no separator of its own.
  if (folder.empty() || folder.back() != '/') folder += '/';
  HarvexFolder = folder;
  // The picked folder takes the place of Harvex's: the URL's own sub-folder
  // still goes below it.
  const std::string url = bytesOf(eURL->text());
  // The query is dropped before splitting, so that only host and path feed LocalSubFolder.
  const URLPartsView parts = SplitURLView(WithoutQuery(url));
  Name = HarvexFolder + LocalSubFolder(parts.Host, parts.Dir, settings().DirFromURL) +
         std::string(LastComponent(Name));
}

}  // namespace sifterly
