#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/handoff/SendItem.h"

namespace sifterly {

// A client of aria2's JSON-RPC interface over the program's own HTTP client:
// each call is an HTTP POST of a "system.multicall" to the address (by
// default http://127.0.0.1:6800/jsonrpc), whose sub-calls carry the
// "token:SECRET" parameter when a secret is set. A multicall is answered
// with 200 and one result or error per sub-call, so a refusal (a wrong
// secret, a URL aria2 cannot take) is known per URL.
class Aria2Rpc {
 public:
  static constexpr const char* kDefaultAddress = "http://127.0.0.1:6800/jsonrpc";
  // URLs per multicall: aria2 refuses requests over 2 MB by default.
  static constexpr std::size_t kBatchSize = 500;

  Aria2Rpc(std::string address, std::string secret);

  // aria2's version. Throws Exception when no aria2 answers at the address
  // ("No aria2 answers at ...: reason") or it refuses the secret.
  std::string GetVersion();

  // Hands every item over with aria2.addUri: "dir" and "out" from the item,
  // "referer" when it has one. One outcome per item, in order; when aria2
  // cannot be reached at all, every item carries that reason. progress is
  // told how many items have been handled so far; cancelled is asked between
  // two multicalls, and the items not yet sent then stay unsent (no outcome
  // is left out: they get "Not sent").
  std::vector<SendOutcome> AddUris(const std::vector<SendItem>& items,
                                   const std::function<void(std::size_t)>& progress = {},
                                   const std::function<bool()>& cancelled = {});

  // Asks aria2 to end; failures are ignored.
  void Shutdown();

 private:
  // One multicall of the given (method, params) pairs; the results in order,
  // each a one-element array or an error object. Throws Exception.
  QJsonArray MultiCall(const std::vector<std::pair<QString, QJsonArray>>& calls);
  QJsonArray WithToken(QJsonArray params) const;

  std::string address_;
  std::string secret_;
};

// The message of an aria2 error object, or empty for a result.
std::string Aria2Error(const QJsonValue& answer);

}  // namespace sifterly
