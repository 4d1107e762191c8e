/*
 * Speaks aria2's JSON-RPC by wrapping every request in one "system.multicall" POST through
 * THttpCli. It reads the reply back as one result or error object per sub-call. AddUris splits
 * items into batches of kBatchSize and skips names that are not UTF-8. It percent-escapes
 * non-UTF-8 bytes of URLs and maps each sub-call's answer back to its item. GetVersion and
 * Shutdown are single-call multicalls. Transport failures become messages starting "No aria2
 * answers", a prefix EndpointSender relies on to tell an absent aria2 from a refusing one.
 */
#include "net/Aria2Rpc.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

#include "core/base/ByteSink.h"
#include "core/base/Exception.h"
#include "core/base/Utf8.h"
#include "net/HttpCli.h"

namespace sifterly {

namespace {

// Collects the HTTP response body into text so MultiCall can parse it as JSON.
class StringSink : public ByteSink {
 public:
  void write(const char* data, std::size_t n) override { text.append(data, n); }
  std::string text;
};

QString qs(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string bytes(const QString& s) {
  return s.toStdString();
}

// decodeUtf8 returns the byte length of the sequence at the front, or 0 when it is invalid. An
// empty string therefore counts as UTF-8.
bool isUtf8(std::string_view s) {
  char32_t cp = 0;
  for (std::size_t n; !s.empty(); s.remove_prefix(n))
    if ((n = decodeUtf8(s, cp)) == 0) return false;
  return true;
}

// JSON carries text, not bytes: a byte of a URL that is no part of valid
// UTF-8 goes as its percent escape, which names the same resource.
std::string jsonSafeURL(std::string_view url) {
  std::string out;
  char32_t cp = 0;
  while (!url.empty()) {
    const std::size_t n = decodeUtf8(url, cp);
    if (n == 0) {
      static const char kHex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(url.front());
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
      url.remove_prefix(1);
      continue;
    }
    out.append(url.substr(0, n));
    url.remove_prefix(n);
  }
  return out;
}

}  // namespace

// A successful result is a one-element array, not an object, and yields an empty string. An error
// object without a message gives its code, such as "error 1".
std::string Aria2Error(const QJsonValue& answer) {
  if (!answer.isObject()) return {};
  const QJsonObject error = answer.toObject();
  std::string message = bytes(error.value("message").toString());
  if (message.empty()) message = "error " + std::to_string(error.value("code").toInt());
  return message;
}

Aria2Rpc::Aria2Rpc(std::string address, std::string secret)
    : address_(std::move(address)), secret_(std::move(secret)) {}

// The token goes first among the parameters, as aria2 expects. With an empty secret, no token is
// sent at all.
QJsonArray Aria2Rpc::WithToken(QJsonArray params) const {
  if (!secret_.empty()) params.prepend(qs("token:" + secret_));
  return params;
}

QJsonArray Aria2Rpc::MultiCall(const std::vector<std::pair<QString, QJsonArray>>& calls) {
  QJsonArray list;
  for (const auto& [method, params] : calls)
    list.append(QJsonObject{{"methodName", method}, {"params", WithToken(params)}});
  // system.multicall takes a single argument, so the list of sub-calls is wrapped in one more
  // array.
  const QJsonObject request{{"jsonrpc", "2.0"},
                            {"id", "sifterly"},
                            {"method", "system.multicall"},
                            {"params", QJsonArray{list}}};
  const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);

  THttpCli http;
  StringSink answer;
  http.URL = address_;
  http.ContentTypePost = "application/json";
  http.Accept = "application/json";
  http.RcvdStream = &answer;
  try {
    // Any transport failure is rethrown with the "No aria2 answers" prefix that SendToAria2 tests
    // for.
    http.Post(std::string(body.constData(), static_cast<std::size_t>(body.size())));
  } catch (const std::exception& e) {
    throw Exception("No aria2 answers at " + address_ + ": " + e.what());
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(
      QByteArray(answer.text.data(), static_cast<qsizetype>(answer.text.size())), &parseError);
  // A body that is not a JSON object fails here, for example a page served by some other program
  // on that port.
  if (!doc.isObject())
    throw Exception("The answer from " + address_ +
                    " is not aria2's: " + bytes(parseError.errorString()));
  const QJsonObject reply = doc.object();
  // A top-level error means the whole multicall was refused, not just one of its sub-calls.
  if (reply.contains("error")) throw Exception("aria2 refused: " + Aria2Error(reply["error"]));
  const QJsonArray results = reply.value("result").toArray();
  // This count check is what keeps results[k] and results[0] in range for the callers.
  if (static_cast<std::size_t>(results.size()) != calls.size())
    throw Exception("The answer from " + address_ +
                    " is not aria2's: " + std::to_string(results.size()) + " results for " +
                    std::to_string(calls.size()) + " calls");
  return results;
}

std::string Aria2Rpc::GetVersion() {
  const QJsonArray results = MultiCall({{"aria2.getVersion", {}}});
  if (std::string error = Aria2Error(results[0]); !error.empty())
    throw Exception("aria2 at " + address_ + " refused: " + error);
  // A result is a one-element array whose object holds "version".
  return bytes(results[0].toArray().at(0).toObject().value("version").toString());
}

std::vector<SendOutcome> Aria2Rpc::AddUris(const std::vector<SendItem>& items,
                                           const std::function<void(std::size_t)>& progress,
                                           const std::function<bool()>& cancelled) {
  // Every outcome starts as "Not sent", so items beyond a cancellation keep that reason.
  std::vector<SendOutcome> outcomes(items.size(), SendOutcome{false, "Not sent"});
  // With 1200 items, the batches are items 0–499, 500–999 and 1000–1199.
  for (std::size_t from = 0; from < items.size(); from += kBatchSize) {
    if (cancelled && cancelled()) break;
    const std::size_t to = std::min(items.size(), from + kBatchSize);
    std::vector<std::pair<QString, QJsonArray>> calls;
    // Items skipped for non-UTF-8 names leave gaps, so sub-call k answers for item called[k], not
    // from + k.
    std::vector<std::size_t> called;  // the item of each call
    calls.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
      const SendItem& item = items[i];
      // A folder or file name that is no text cannot be named to aria2.
      if (!isUtf8(item.Dir) || !isUtf8(item.Name)) {
        outcomes[i] = {false, "aria2 takes only folder and file names in UTF-8"};
        continue;
      }
      QJsonObject options{{"dir", qs(item.Dir)}, {"out", qs(item.Name)}};
      if (!item.Referer.empty()) options.insert("referer", qs(jsonSafeURL(item.Referer)));
      calls.emplace_back("aria2.addUri",
                         QJsonArray{QJsonArray{qs(jsonSafeURL(item.URL))}, options});
      called.push_back(i);
    }
    try {
      // A batch whose items were all skipped sends no request.
      const QJsonArray results = calls.empty() ? QJsonArray() : MultiCall(calls);
      for (std::size_t k = 0; k < called.size(); ++k) {
        const std::string error = Aria2Error(results[static_cast<qsizetype>(k)]);
        outcomes[called[k]] =
            error.empty() ? SendOutcome{true, {}} : SendOutcome{false, "aria2: " + error};
      }
    } catch (const Exception& e) {
      // Nothing of this multicall was taken; the next ones would fare no
      // better.
      for (std::size_t k : called)
        outcomes[k] = {false, e.message()};
      // Items in later batches get the same failure without being tried.
      for (std::size_t i = to; i < items.size(); ++i)
        outcomes[i] = {false, e.message()};
      // A failure that ends the work early still reports every item as handled.
      if (progress) progress(items.size());
      return outcomes;
    }
    if (progress) progress(to);
  }
  return outcomes;
}

// Errors are swallowed so that Stop goes on to its terminate and kill fallbacks.
void Aria2Rpc::Shutdown() {
  try {
    MultiCall({{"aria2.shutdown", {}}});
  } catch (const Exception&) {
  }
}

}  // namespace sifterly
