#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/handoff/DownloadEndpoint.h"
#include "core/handoff/SendItem.h"
#include "core/settings/DownloadManagerSettings.h"

namespace sifterly {

class Aria2Instance;

// Hands a batch of URLs to one of the endpoints beside the two original
// managers, and keeps what a session needs between two batches: the aria2
// the program started itself, which lives as long as this object.
class EndpointSender {
 public:
  // mayStartAria2: whether this session may start an aria2 of its own when
  // the settings allow it (the window does; the command-line tool does not,
  // since its aria2 would end with it).
  explicit EndpointSender(bool mayStartAria2);
  ~EndpointSender();
  EndpointSender(const EndpointSender&) = delete;
  EndpointSender& operator=(const EndpointSender&) = delete;

  // Whether endpoint is there to send to: aria2 when aria2c is installed or
  // its address is not the default one, KGet when its service runs or can be
  // started on the session bus, uGet when uget-gtk is on the PATH, a command
  // always.
  static bool Found(DownloadEndpoint::Kind kind, const DownloadManagerSettings& settings);

  using Progress = SendProgress;
  // One outcome per item, in order. The folders of the items are made
  // first. A command template that does not parse refuses every item with
  // its reason.
  std::vector<SendOutcome> Send(const DownloadEndpoint& endpoint,
                                const DownloadManagerSettings& settings,
                                const std::vector<SendItem>& items, const Progress& progress = {});

  // The aria2 this session started, or null.
  const Aria2Instance* OwnAria2() const { return ownAria2_.get(); }

 private:
  std::vector<SendOutcome> SendToAria2(const DownloadManagerSettings& settings,
                                       const std::vector<SendItem>& items,
                                       const Progress& progress);
  std::vector<SendOutcome> SendToKGet(const std::vector<SendItem>& items, const Progress& progress);
  std::vector<SendOutcome> RunCommand(const std::string& text, const std::vector<SendItem>& items,
                                      const Progress& progress);

  bool mayStartAria2_;
  std::unique_ptr<Aria2Instance> ownAria2_;
};

}  // namespace sifterly
