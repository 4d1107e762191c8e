#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// A web address the program can fetch: "http://" or "https://" (any letter
// case) followed by at least one byte of host.
bool IsWebAddress(std::string_view url);

// The proxy settings of the environment, as curl and wget read them.
struct ProxyEnvironment {
  std::string httpProxy;   // http_proxy
  std::string httpsProxy;  // https_proxy, else HTTPS_PROXY
  std::string noProxy;     // no_proxy, else NO_PROXY
  // From this process's environment. Upper-case HTTP_PROXY is not read, as
  // curl does not: a web server may set it from a request's "Proxy:" header.
  static ProxyEnvironment fromProcess();
};

// The proxy for url as "host:port" (what the HTTP client's Proxy takes), or
// empty for a direct connection: http_proxy for http addresses, https_proxy
// for https ones, unless the address's host is covered by no_proxy (a
// comma-separated list of host names, domain suffixes with or without a
// leading dot, or "*" for every host). A proxy value may carry the scheme
// "http://", user information and a trailing "/", which are dropped; one
// without a port gets 1080, as curl gives it.
std::string ProxyForAddress(std::string_view url, const ProxyEnvironment& env);

}  // namespace sifterly
