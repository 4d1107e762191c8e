#pragma once

#include <string>
#include <vector>

#include "net/HttpCli.h"
#include "net/NetTestUtil.h"

namespace sifterly::test {

// A client whose events go to a log and whose body goes to memory; get()
// records how Get ended instead of raising.
struct LoggedClient {
  THttpCli cli;
  StringSink body;
  std::vector<std::string> events;
  std::vector<std::string> commands;
  bool failed = false;
  int errorCode = 0;
  std::string error;
  int requestDone = 0;
  int requestDoneError = -1;

  LoggedClient() {
    cli.RcvdStream = &body;
    cli.OnHeaderBegin = [this](THttpCli*) { events.push_back("HeaderBegin"); };
    cli.OnHeaderEnd = [this](THttpCli*) { events.push_back("HeaderEnd"); };
    cli.OnHeaderData = [this](THttpCli*) { events.push_back("HeaderData"); };
    cli.OnCommand = [this](THttpCli*, std::string& line) { commands.push_back(line); };
    cli.OnDocBegin = [this](THttpCli*) { events.push_back("DocBegin"); };
    cli.OnDocData = [this](THttpCli*, const char* p, int n) {
      events.push_back("DocData " + std::string(p, static_cast<std::size_t>(n)));
    };
    cli.OnDocEnd = [this](THttpCli*) { events.push_back("DocEnd"); };
    cli.OnRequestDone = [this](THttpCli*, THttpRequest, std::uint16_t e) {
      ++requestDone;
      requestDoneError = e;
    };
  }

  // Runs Get on url; true when it returned normally.
  bool get(const std::string& url) {
    cli.URL = url;
    failed = false;
    errorCode = 0;
    error.clear();
    try {
      cli.Get();
    } catch (const EHttpException& e) {
      failed = true;
      errorCode = e.ErrorCode;
      error = e.message();
    }
    return !failed;
  }

  // Only the events of the response (the request's own HeaderBegin and
  // HeaderEnd come first).
  std::vector<std::string> responseEvents() const {
    return std::vector<std::string>(events.begin() + std::min<std::size_t>(2, events.size()),
                                    events.end());
  }
};

}  // namespace sifterly::test
