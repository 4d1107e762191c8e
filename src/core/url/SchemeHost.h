#pragma once

#include <string_view>

namespace sifterly {

// Questions about the Host part of a URL, as SplitURL cuts it: the scheme,
// "://" and the authority. Schemes are written with their "://" ("http://")
// and compared with ASCII letter case ignored.

// The Host part begins with the scheme, whether or not a host follows it.
bool StartsWithScheme(std::string_view host, std::string_view scheme);

// The Host part begins with the scheme and names something after its "://".
bool NamesSchemeAndHost(std::string_view host, std::string_view scheme);

// The Host part without its scheme and "://" (all of it when it has none).
std::string_view AuthorityOf(std::string_view host);

}  // namespace sifterly
