// The fast scan against the reference scan on arbitrary documents: any
// difference in reports, order, count or failure aborts.
//
// The first byte chooses the tag list (among them the modern entries, with
// srcset lists, CSS, META content and style elements) and the tokenizer buffer (small ones
// put chunk ends and "Line too long" into short inputs); with the custom tag
// list, the input up to the first empty line is the list.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/LineList.h"
#include "core/extract/HTMLImport.h"
#include "core/extract/ModernEntries.h"
#include "core/extract/ScanTranscript.h"

using namespace sifterly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  LineList labels = THTMLImport::DefaultLabels();
  switch (control & 3) {
    case 1:
      if (control & 16)  // the defaults and the entries for today's pages
        AddModernEntries(labels);
      else
        labels = {"a href", "BACKGROUND", "A NAME HREF", "BASE HREF", "SRC", "= x", "img src alt"};
      break;
    case 2:
      labels.insert(labels.begin() + (control >> 4) % labels.size(), "");
      break;
    case 3: {
      const std::size_t cut = rest.find("\n\n");
      if (cut == std::string_view::npos) return 0;
      labels = splitLines(rest.substr(0, cut));
      rest.remove_prefix(cut + 2);
      break;
    }
  }
  const std::size_t bufferSize = (control & 4) ? THTMLParser::kBufferSize : 8 + (control >> 3) * 9;
  const std::size_t readSize = (control & 8) ? 1 + control % 5 : 0;

  const std::string doc = lineListText(rest);
  const ScanTranscript fast = transcribeFast(doc, labels, bufferSize);
  const ScanTranscript reference = transcribeReference(doc, labels, bufferSize, readSize);
  if (!(fast == reference)) {
    std::fprintf(stderr, "buffer %zu, read %zu\nfast:\n%s\nreference:\n%s\n", bufferSize, readSize,
                 fast.describe().c_str(), reference.describe().c_str());
    std::abort();
  }
  return 0;
}
