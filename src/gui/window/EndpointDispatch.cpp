/*
 * Links the window to the download managers. FillSendToMenu rebuilds a menu of the detected
 * managers and the stored command templates. Each item runs SendTo inside form_.Command. SendTo
 * builds a SendBatch from the selected URLs, adds the referers NotePage recorded and a target
 * folder, and runs the batch dialog, whose callback hands items to sender_. It then removes the
 * rows the dialog reports as sent. The settings and both dialogs are created on first use and then
 * reused, so edits made in Options are seen by later sends.
 */
#include "gui/window/EndpointDispatch.h"

#include <QAction>
#include <QMenu>

#include "core/handoff/SendBatch.h"
#include "core/handoff/SentRows.h"
#include "core/platform/SystemPaths.h"
#include "core/settings/Settings.h"
#include "gui/dialogs/BatchSendForm.h"
#include "gui/dialogs/DownloadManagersForm.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/SifterlyForm.h"
#include "net/EndpointSender.h"

namespace sifterly {

TEndpointDispatch::TEndpointDispatch(TSifterlyForm& form)
    : form_(form), sender_(std::make_unique<EndpointSender>(true)) {}

TEndpointDispatch::~TEndpointDispatch() = default;

DownloadManagerSettings& TEndpointDispatch::Settings() {
  // Loads only once; every later call returns the same object, including edits saved by
  // miDownloadManagersClick.
  if (!settings_) settings_ = DownloadManagerSettings::Load();
  return *settings_;
}

TBatchSendForm* TEndpointDispatch::BatchSendForm() {
  if (!batchForm_) batchForm_ = new TBatchSendForm(&form_);
  return batchForm_;
}

TDownloadManagersForm* TEndpointDispatch::DownloadManagersForm() {
  if (!optionsForm_) optionsForm_ = new TDownloadManagersForm(&form_);
  return optionsForm_;
}

void TEndpointDispatch::FillSendToMenu(QMenu* menu) {
  menu->clear();
  const DownloadManagerSettings& s = Settings();
  std::vector<DownloadEndpoint> endpoints;
  // Items appear in this order: detected Aria2, KGet and UGet, then each command template in its
  // stored order. Only command endpoints carry a text.
  for (auto kind :
       {DownloadEndpoint::Kind::Aria2, DownloadEndpoint::Kind::KGet, DownloadEndpoint::Kind::UGet})
    if (EndpointSender::Found(kind, s)) endpoints.push_back({kind, {}});
  for (const std::string& command : s.CommandTemplates)
    endpoints.push_back({DownloadEndpoint::Kind::Command, command});
  if (endpoints.empty()) {
    menu->addAction("(none found: Options > Download managers...)")->setEnabled(false);
    return;
  }
  // The menu is rebuilt on every fill, so the items' enabled state reflects the selection at that
  // moment.
  const bool rows = form_.List().SelectedCount() > 0;
  for (const DownloadEndpoint& endpoint : endpoints) {
    // "&" in a command is not a mnemonic.
    QString caption = toDisplay(endpoint.Caption() + "...");
    // For example, a command "a & b" becomes the caption "a && b...", which Qt shows with a single
    // "&".
    caption.replace('&', "&&");
    QAction* item = menu->addAction(caption);
    item->setEnabled(rows);
    QObject::connect(item, &QAction::triggered, &form_,
                     [this, endpoint] { form_.Command([&] { SendTo(endpoint); }); });
  }
}

void TEndpointDispatch::SendTo(const DownloadEndpoint& endpoint) {
  std::vector<std::string> urls = form_.List().SelectedURLs();
  // The selection may have emptied between filling the menu and choosing the item; then only the
  // count is refreshed.
  if (urls.empty()) {
    form_.UpdateCount();
    return;
  }
  DownloadManagerSettings& s = Settings();
  SendBatch batch(std::move(urls), settings().DirFromURL);
  for (std::size_t i = 0; i < batch.Count(); ++i)
    if (auto page = pages_.find(batch.URL(i)); page != pages_.end())
      batch.SetReferer(i, page->second);
  // Only KGet with its own folder set uses that folder; every other case uses the user's download
  // directory.
  batch.SetFolder(endpoint.kind == DownloadEndpoint::Kind::KGet && !s.KGetFolder.empty()
                      ? s.KGetFolder
                      : userDownloadDir());
  const std::vector<std::string> sent = BatchSendForm()->ShowBatchSend(
      endpoint.Caption(), batch,
      [&](const std::vector<SendItem>& items, const SendProgress& progress) {
        // The callback captures s and endpoint by reference; both live until SendTo returns.
        return sender_->Send(endpoint, s, items, progress);
      });
  RemoveSentRows(form_.List(), sent);
  form_.UpdateCount();
}

void TEndpointDispatch::miDownloadManagersClick() {
  // The dialog edits a copy, so cancelling leaves the settings untouched. Calling Settings() here
  // also ensures settings_ holds a value before it is dereferenced below.
  DownloadManagerSettings edited = Settings();
  if (!DownloadManagersForm()->Execute(edited)) return;
  *settings_ = edited;
  settings_->Save();
}

void TEndpointDispatch::NotePage(std::string_view url, const std::string& page) {
  // Empty pages are ignored, so a later non-empty page can still be noted. try_emplace keeps the
  // first page noted for a URL.
  if (!page.empty()) pages_.try_emplace(std::string(url), page);
}

void TEndpointDispatch::EndSession() {
  // Replacing the pointer destroys the old sender; later sends use a new one, constructed as in
  // the constructor.
  sender_ = std::make_unique<EndpointSender>(true);
}

}  // namespace sifterly
