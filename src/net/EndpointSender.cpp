/*
 * Hands a batch of SendItems to one endpoint: aria2 over RPC, KGet over its bus, uGet as one
 * command per item, or a user command template. It first creates the items' folders. For aria2, it
 * reuses the aria2 this object started when that one still runs. Otherwise it probes the
 * configured address and sends there if aria2 answers. Only when nothing answers at all, and
 * starting is allowed, does it start a private aria2 and keep it in ownAria2_ for later batches.
 * Every path returns one outcome per item, in item order.
 */
#include "net/EndpointSender.h"

#include <unistd.h>

#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/handoff/CommandTemplate.h"
#include "core/platform/Process.h"
#include "core/platform/SystemPaths.h"
#include "net/Aria2Instance.h"
#include "net/Aria2Rpc.h"
#include "net/CommandRunner.h"
#include "net/KGetBus.h"

namespace sifterly {

namespace {

std::vector<SendOutcome> everyItem(std::size_t n, const std::string& reason) {
  return std::vector<SendOutcome>(n, SendOutcome{false, reason});
}

}  // namespace

EndpointSender::EndpointSender(bool mayStartAria2) : mayStartAria2_(mayStartAria2) {}

EndpointSender::~EndpointSender() = default;

// A non-default address counts as found even when aria2c is not on the PATH.
bool EndpointSender::Found(DownloadEndpoint::Kind kind, const DownloadManagerSettings& settings) {
  switch (kind) {
    case DownloadEndpoint::Kind::Aria2:
      return Process::findProgram("aria2c").has_value() ||
             settings.Aria2Address != DownloadManagerSettings::kDefaultAria2Address;
    case DownloadEndpoint::Kind::KGet:
      return KGetBus::Found();
    case DownloadEndpoint::Kind::UGet:
      return Process::findProgram(kUGetProgram).has_value();
    case DownloadEndpoint::Kind::Command:
      return true;
  }
  // Reached only for a kind value outside the listed enumerators.
  return false;
}

std::vector<SendOutcome> EndpointSender::Send(const DownloadEndpoint& endpoint,
                                              const DownloadManagerSettings& settings,
                                              const std::vector<SendItem>& items,
                                              const Progress& progress) {
  // An empty batch makes no folders and contacts no manager.
  if (items.empty()) return {};
  // The managers and commands save into folders that may not be there yet; a
  // folder that cannot be made shows in the manager's own answer.
  std::string made;
  // made holds only the last folder created, so only runs of items with the same folder skip the
  // existence check; for folders A, A, B, A the last A is checked again.
  for (const SendItem& item : items)
    if (item.Dir != made && !directoryExists(item.Dir)) {
      forceDirectories(item.Dir);
      made = item.Dir;
    }
  switch (endpoint.kind) {
    case DownloadEndpoint::Kind::Aria2:
      return SendToAria2(settings, items, progress);
    case DownloadEndpoint::Kind::KGet:
      return SendToKGet(items, progress);
    case DownloadEndpoint::Kind::UGet: {
      std::vector<std::vector<std::string>> commands;
      commands.reserve(items.size());
      for (const SendItem& item : items)
        commands.push_back(UGetArguments(item));
      // uGet runs one command per item, at most CommandRunner::kParallel at once.
      return CommandRunner::Run(commands, progress.done, progress.cancelled);
    }
    case DownloadEndpoint::Kind::Command:
      return RunCommand(endpoint.commandTemplate, items, progress);
  }
  return everyItem(items.size(), "Unknown download manager");
}

std::vector<SendOutcome> EndpointSender::SendToAria2(const DownloadManagerSettings& settings,
                                                     const std::vector<SendItem>& items,
                                                     const Progress& progress) {
  // The aria2 of this session, once started, stays the one to send to.
  if (ownAria2_ && ownAria2_->Running())
    return Aria2Rpc(ownAria2_->Address(), ownAria2_->Secret())
        .AddUris(items, progress.done, progress.cancelled);
  Aria2Rpc configured(settings.Aria2Address, settings.Aria2Secret);
  std::string unreachable;
  try {
    configured.GetVersion();
  } catch (const Exception& e) {
    unreachable = e.message();
  }
  // Only a transport failure ("No aria2 answers") allows a private aria2. An aria2 that refuses
  // the secret is running, so starting another would not help.
  const bool own = mayStartAria2_ && settings.Aria2OwnInstance &&
                   unreachable.rfind("No aria2 answers", 0) == 0 &&
                   Process::findProgram("aria2c").has_value();
  if (unreachable.empty()) return configured.AddUris(items, progress.done, progress.cancelled);
  // No aria2, or one that refuses the secret: asking again would only wait
  // for the same answer.
  if (!own) return everyItem(items.size(), unreachable);
  try {
    // ownAria2_ is set only after Start succeeds, so a failed start leaves nothing behind and the
    // next batch probes again.
    auto instance = std::make_unique<Aria2Instance>();
    instance->Start();
    ownAria2_ = std::move(instance);
  } catch (const Exception& e) {
    // Both reasons are kept: why the configured aria2 failed and why the private one could not
    // start.
    return everyItem(items.size(), unreachable + "; " + e.message());
  }
  return Aria2Rpc(ownAria2_->Address(), ownAria2_->Secret())
      .AddUris(items, progress.done, progress.cancelled);
}

std::vector<SendOutcome> EndpointSender::SendToKGet(const std::vector<SendItem>& items,
                                                    const Progress& progress) {
  // KGet gets one call per item. Cancellation is checked before each call and progress reported
  // after each.
  std::vector<SendOutcome> outcomes = everyItem(items.size(), "Not sent");
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (progress.cancelled && progress.cancelled()) break;
    const std::string error = KGetBus::AddTransfer(items[i].URL, items[i].Dir);
    outcomes[i] = {error.empty(), error};
    if (progress.done) progress.done(i + 1);
  }
  return outcomes;
}

std::vector<SendOutcome> EndpointSender::RunCommand(const std::string& text,
                                                    const std::vector<SendItem>& items,
                                                    const Progress& progress) {
  std::string error;
  const std::optional<CommandTemplate> command = CommandTemplate::Parse(text, &error);
  if (!command) return everyItem(items.size(), error);
  // Without a list placeholder, the template becomes one command per item.
  if (!command->UsesList()) {
    std::vector<std::vector<std::string>> commands;
    commands.reserve(items.size());
    for (const SendItem& item : items)
      commands.push_back(command->ArgumentsFor(item));
    return CommandRunner::Run(commands, progress.done, progress.cancelled);
  }

  // One command for the batch, with every URL in a private file, one per
  // line; a URL with a line break in it would become two and is left out.
  std::vector<SendOutcome> outcomes = everyItem(items.size(), {});
  std::string list;
  std::vector<std::size_t> listed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A line break would split the URL into two lines of the list file.
    if (items[i].URL.find_first_of("\r\n") != std::string::npos) {
      outcomes[i] = {false, "A URL with a line break cannot go into a list file"};
      continue;
    }
    list += items[i].URL + "\n";
    listed.push_back(i);
  }
  // With every URL refused, no file is written and no command runs.
  if (listed.empty()) return outcomes;
  std::string listFile;
  try {
    // The path depends only on the process id, so each batch reuses it, and it is unlinked once
    // the command ends.
    listFile = tempDirectory() + "send-" + std::to_string(::getpid()) + ".list";
    // A false return is turned into an exception so that it shares the handler below.
    if (!AtomicFile::writeWhole(listFile, list)) throw Exception("Cannot create file " + listFile);
  } catch (const Exception& e) {
    for (std::size_t i : listed)
      outcomes[i] = {false, e.message()};
    return outcomes;
  }
  // The single command gets the first item's folder. No progress callback is passed to it, so
  // progress is reported once, after it ends.
  const std::vector<SendOutcome> ran = CommandRunner::Run(
      {command->ArgumentsForList(listFile, items.front().Dir)}, {}, progress.cancelled);
  ::unlink(listFile.c_str());
  // Every listed item shares the outcome of the one command.
  for (std::size_t i : listed)
    outcomes[i] = ran.front();
  if (progress.done) progress.done(items.size());
  return outcomes;
}

}  // namespace sifterly
