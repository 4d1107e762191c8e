/*
 * Decides whether a text is a fetchable web address and picks an environment proxy for one.
 * fromProcess reads the variables through envValue, which prefers the lower-case name and treats
 * an empty value as unset. ProxyForAddress takes the proxy for the address's scheme and checks the
 * host from hostOf against the no_proxy list. It then reduces the proxy value to "host:port".
 */
#include "core/url/WebAddress.h"

#include <cstdlib>

#include "core/base/Text.h"
#include "core/url/UrlParts.h"

namespace sifterly {

namespace {

std::string envValue(const char* lower, const char* upper) {
  if (const char* v = std::getenv(lower); v && *v) return v;
  if (upper)
    if (const char* v = std::getenv(upper); v && *v) return v;
  return {};
}

// The host of a web address, lower case, without user information and port.
std::string hostOf(std::string_view url) {
  // Only the authority is kept: what follows "://" up to the first "/", "?" or "#".
  std::string_view rest = url.substr(url.find("://") + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 literal keeps its inner colons: "[::1]:8080" gives "::1".
  if (!rest.empty() && rest.front() == '[') {
    rest = rest.substr(1, rest.find(']') - 1);
  } else if (std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    rest = rest.substr(0, colon);
  }
  return lowerAscii(rest);
}

bool coveredByNoProxy(const std::string& host, const std::string& noProxy) {
  std::size_t start = 0;
  // The "<=" lets the text after the last comma, or a list with no comma, be checked as an entry;
  // an empty list gives one empty entry, which is skipped.
  while (start <= noProxy.size()) {
    std::size_t comma = noProxy.find(',', start);
    if (comma == std::string::npos) comma = noProxy.size();
    std::string entry = lowerAscii(trimBlanks(noProxy.substr(start, comma - start)));
    start = comma + 1;
    if (entry == "*") return true;
    // ".example.com" and "example.com" both cover "example.com" and "a.example.com", but not
    // "badexample.com".
    while (!entry.empty() && entry.front() == '.')
      entry.erase(0, 1);
    if (entry.empty()) continue;
    if (host == entry || endsWith(host, "." + entry)) return true;
  }
  return false;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  // The Host part is lower-cased, and the length test needs at least one byte after "://".
  std::string host = lowerAscii(SplitURL(url).Host);
  return (startsWith(host, "http://") && host.size() > 7) ||
         (startsWith(host, "https://") && host.size() > 8);
}

ProxyEnvironment ProxyEnvironment::fromProcess() {
  return {envValue("http_proxy", nullptr), envValue("https_proxy", "HTTPS_PROXY"),
          envValue("no_proxy", "NO_PROXY")};
}

std::string ProxyForAddress(std::string_view url, const ProxyEnvironment& env) {
  // Only the first 8 bytes are compared; every address that is not https, ftp included, uses
  // http_proxy.
  bool https = startsWith(lowerAscii(url.substr(0, 8)), "https://");
  std::string proxy = trimBlanks(https ? env.httpsProxy : env.httpProxy);
  if (proxy.empty() || coveredByNoProxy(hostOf(url), env.noProxy)) return {};
  if (std::size_t sep = proxy.find("://"); sep != std::string::npos) proxy.erase(0, sep + 3);
  proxy = proxy.substr(0, proxy.find('/'));
  if (std::size_t at = proxy.rfind('@'); at != std::string::npos) proxy.erase(0, at + 1);
  if (proxy.empty()) return {};
  // "proxy" becomes "proxy:1080".
  if (proxy.find(':') == std::string::npos) proxy += ":1080";
  return proxy;
}

}  // namespace sifterly
