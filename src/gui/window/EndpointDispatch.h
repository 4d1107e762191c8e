#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/handoff/DownloadEndpoint.h"
#include "core/settings/DownloadManagerSettings.h"

class QMenu;

namespace sifterly {

class EndpointSender;
class TBatchSendForm;
class TDownloadManagersForm;
class TSifterlyForm;

// The window's side of the download managers that take a batch of URLs
// (aria2, KGet, uGet, the user's commands), owned by the window: the Send to
// submenus, the batch dialog on the selected rows, Options > Download
// managers..., and the aria2 the program may start for the session.
class TEndpointDispatch {
 public:
  explicit TEndpointDispatch(TSifterlyForm& form);
  ~TEndpointDispatch();
  TEndpointDispatch(const TEndpointDispatch&) = delete;
  TEndpointDispatch& operator=(const TEndpointDispatch&) = delete;

  // One item per endpoint found or defined; without any, one disabled item
  // that says where to define a command.
  void FillSendToMenu(QMenu* menu);
  // Runs the batch dialog on the selected rows for endpoint, then takes the
  // rows of the URLs taken with "&Delete after send" out of the list.
  void SendTo(const DownloadEndpoint& endpoint);
  void miDownloadManagersClick();
  // Notes the page a URL was found on (the first one counts): its referer
  // when it is sent.
  void NotePage(std::string_view url, const std::string& page);
  // Ends the session's own aria2, if one runs.
  void EndSession();

  // The settings of these managers, read from the store when first needed.
  DownloadManagerSettings& Settings();
  TBatchSendForm* BatchSendForm();
  TDownloadManagersForm* DownloadManagersForm();
  EndpointSender& Sender() { return *sender_; }

 private:
  TSifterlyForm& form_;
  std::optional<DownloadManagerSettings> settings_;
  std::unique_ptr<EndpointSender> sender_;
  TBatchSendForm* batchForm_ = nullptr;  // owned by the window
  TDownloadManagersForm* optionsForm_ = nullptr;
  std::unordered_map<std::string, std::string> pages_;
};

}  // namespace sifterly
