/*
 * Cuts a URL authority into user, password, host and port by the positions of its last "@" and
 * last ":".
 */
#include "core/url/UrlAuthority.h"

namespace sifterly {

AuthorityParts SplitAuthority(std::string_view authority) {
  AuthorityParts p;
  const std::size_t colon = authority.rfind(':');
  const std::size_t at = authority.rfind('@');
  if (colon == std::string_view::npos && at == std::string_view::npos) {
    p.Host = authority;
  } else if (colon != std::string_view::npos && (at == std::string_view::npos || colon > at)) {
    p.Port = authority.substr(colon + 1);
    const std::size_t start = at == std::string_view::npos ? 0 : at + 1;
    p.Host = authority.substr(start, colon - start);
  } else {
    p.Host = authority.substr(at + 1);
  }
  if (at != std::string_view::npos) {
    const std::string_view info = authority.substr(0, at);
    const std::size_t c = info.find(':');
    // Without a ":" the whole user information is the user, and the password stays empty.
    p.User = info.substr(0, c);
    if (c != std::string_view::npos) p.Password = info.substr(c + 1);
  }
  return p;
}

}  // namespace sifterly
