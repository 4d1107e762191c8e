// The URL model and the value decoding on arbitrary text: no crash, the three
// parts give the text back, nothing ever yields a zero byte or a line break
// that was not there.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/extract/AttributeValue.h"
#include "core/url/UrlParts.h"

using namespace sifterly;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const URLParts parts = SplitURL(text);
  check(parts.Host + parts.Dir + parts.FileName == text);
  check(parts.Host.size() == HostLength(text));
  check(parts.FileName.find('/') == std::string::npos);

  const std::string collapsed = CollapseDots(parts.Dir);
  check(!collapsed.empty());

  const std::string decoded = DecodePercent(text);
  check(decoded.size() <= text.size());
  check((decoded.find('\0') == std::string::npos) == (text.find('\0') == std::string::npos));

  const std::string value = AttributeValue(text);
  check(value.size() <= text.size());
  check(value.find_first_of("\r\n\t") == std::string::npos);
  check(AttributeValueIsEmpty(text) == value.empty());

  // Split the input in three: document base, base URL, value.
  const std::size_t a = size / 3, b = 2 * size / 3;
  const std::string url = ResolveURL(text.substr(0, a), text.substr(a, b - a), text.substr(b));
  check(url.size() <= size + 1);
  return 0;
}
