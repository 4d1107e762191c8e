/*
 * Checks and cuts the scheme at the start of a URL's Host part, with case-insensitive comparison.
 */
#include "core/url/SchemeHost.h"

#include "core/base/Text.h"

namespace sifterly {

bool StartsWithScheme(std::string_view host, std::string_view scheme) {
  return host.size() >= scheme.size() && equalsIgnoreCase(host.substr(0, scheme.size()), scheme);
}

bool NamesSchemeAndHost(std::string_view host, std::string_view scheme) {
  return host.size() > scheme.size() && StartsWithScheme(host, scheme);
}

std::string_view AuthorityOf(std::string_view host) {
  const std::size_t p = host.find("://");
  return p == std::string_view::npos ? host : host.substr(p + 3);
}

}  // namespace sifterly
