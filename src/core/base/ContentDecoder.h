#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/base/ByteSink.h"

namespace sifterly {

// Undoes the Content-Encoding of a response body on the fly: "gzip" (and its
// old name "x-gzip") and "deflate" (a zlib stream, or a raw deflate stream as
// some servers send it). Bytes go in piece by piece as they arrive; the
// decoded bytes go on to a sink, so the body is never held whole. A damaged
// stream, data after its end, or a stream that stops before its end raises
// Exception with the reason.
class ContentDecoder {
 public:
  enum class Kind { Gzip, Deflate };

  // The kind for a Content-Encoding value (letter case ignored, blanks
  // around it too); nullopt for "identity", an empty value and any encoding
  // this decoder does not know.
  static std::optional<Kind> kindOf(std::string_view contentEncoding);

  ContentDecoder(Kind kind, ByteSink& out);
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  void write(const char* data, std::size_t n);
  // The body has ended: raises unless the stream ended too.
  void finish();
  std::int64_t decodedCount() const { return decoded_; }

 private:
  struct Stream;
  void run(const char* data, std::size_t n);

  Kind kind_;
  ByteSink& out_;
  std::unique_ptr<Stream> stream_;
  bool ended_ = false;  // the compressed stream has reached its end
  std::int64_t decoded_ = 0;
};

}  // namespace sifterly
