#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// The authority of a URL (what lies between "://" and the path) cut into its
// parts; each is empty unless found. The last "@" ends the user information,
// which splits into user and password at its first ":"; a ":" after that
// "@" (or anywhere, without one) starts the port.
struct AuthorityParts {
  std::string User, Password, Host, Port;
};
AuthorityParts SplitAuthority(std::string_view authority);

}  // namespace sifterly
