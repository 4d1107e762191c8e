// Handing a URL to Harvex: one conversation on service "Harvex", topic
// "WWW_OpenURL", one request whose item names the job.
#include <sys/stat.h>

#include "core/base/Files.h"
#include "core/handoff/Endpoints.h"
#include "core/platform/DdeClient.h"
#include "core/platform/Process.h"

namespace sifterly {

namespace {

constexpr const char* kService = "Harvex";
constexpr const char* kTopic = "WWW_OpenURL";

// The folder part of a file name without its trailing separator.
std::string folderOf(const std::string& fileName) {
  std::string folder = extractFilePath(fileName);
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

// The item: the URL in double quotes and, with a file name, a comma and the
// file name in double quotes. Harvex reads it as it is: nothing is escaped.
std::string itemOf(const std::string& url, const std::string& fileName) {
  std::string item = "\"" + url + "\"";
  if (!fileName.empty()) item += ",\"" + fileName + "\"";
  return item;
}

// A conversation with Harvex, starting Harvex once when none answers.
std::unique_ptr<DdeConversation> connectHarvex(const std::string& path) {
  DdeClient client;
  auto conversation = client.connect(kService, kTopic);
  if (conversation) return conversation;
  // Without a known program file the service name stands for the program,
  // followed by the topic, as a command line.
  std::string commandLine =
      path.empty() ? std::string(kService) + " " + kTopic : changeFileExt(path, "");
  if (Process::start(commandLine, Process::Show::Minimised) > 31)
    conversation = client.connect(kService, kTopic);
  return conversation;
}

}  // namespace

bool SendToHarvex(const std::string& URL, const std::string& FileName, std::string& HarvexPath,
                  int timeoutMs) {
  std::string folder = folderOf(FileName);
  if (!FileName.empty() && !folder.empty() && !directoryExists(folder)) forceDirectories(folder);

  auto conversation = connectHarvex(HarvexPath);
  if (!conversation) {
    ReportSendError("Cannot connect to Harvex.\r\nYou have Harvex 2.41 or later?");
    HarvexPath.clear();
    return false;
  }
  // One level more, should the folder have gone meanwhile; a failure shows
  // in Harvex's answer.
  if (!folder.empty() && !directoryExists(folder)) ::mkdir(folder.c_str(), 0777);

  // An item longer than a conversation name may be is never sent: the
  // request returns no data, as from a Harvex that does not answer.
  std::optional<std::string> answer =
      conversation->request(itemOf(URL, FileName), CF_TEXT, timeoutMs);
  conversation->disconnect();

  if (!answer) {
    ReportSendError("Harvex is not responding");
    HarvexPath.clear();
    return false;
  }
  // The answer is a zero-terminated text.
  std::string text = answer->substr(0, answer->find('\0'));
  if (!text.empty()) {
    ReportSendError("Harvex Error: " + text);
    return false;
  }
  return true;
}

}  // namespace sifterly
