#include "core/base/ContentDecoder.h"

#include <zlib.h>

#include <string>

#include "core/base/Exception.h"
#include "core/base/Text.h"

namespace sifterly {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// A zlib header: compression method 8 and a check value that makes the first
// two bytes a multiple of 31.
bool looksLikeZlibHeader(unsigned char b0, unsigned char b1) {
  return (b0 & 0x0f) == 8 && (b0 >> 4) <= 7 && ((b0 << 8) | b1) % 31 == 0;
}

}  // namespace

struct ContentDecoder::Stream {
  z_stream z{};
  bool open = false;
  unsigned char out[kChunk];
  std::string head;  // deflate: the first byte while the kind of stream is not known
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

std::optional<ContentDecoder::Kind> ContentDecoder::kindOf(std::string_view contentEncoding) {
  std::string value = lowerAscii(trimBlanks(std::string(contentEncoding)));
  if (value == "gzip" || value == "x-gzip") return Kind::Gzip;
  if (value == "deflate") return Kind::Deflate;
  return std::nullopt;
}

ContentDecoder::ContentDecoder(Kind kind, ByteSink& out)
    : kind_(kind), out_(out), stream_(std::make_unique<Stream>()) {
  if (kind_ == Kind::Gzip) {
    if (inflateInit2(&stream_->z, 16 + MAX_WBITS) != Z_OK)
      throw Exception("Content decoding: zlib cannot start");
    stream_->open = true;
  }
}

ContentDecoder::~ContentDecoder() = default;

void ContentDecoder::write(const char* data, std::size_t n) {
  if (n == 0) return;
  if (ended_) throw Exception("Content decoding failed: data after the end of the compressed body");
  if (stream_->open) {
    run(data, n);
    return;
  }
  // "deflate" is meant to be a zlib stream, but servers also send raw
  // deflate data without the zlib header: the first two bytes decide. Only
  // the first piece of a body is held back for that, once.
  std::string& head = stream_->head;
  head.append(data, n);
  if (head.size() < 2) return;
  bool zlib =
      looksLikeZlibHeader(static_cast<unsigned char>(head[0]), static_cast<unsigned char>(head[1]));
  if (inflateInit2(&stream_->z, zlib ? MAX_WBITS : -MAX_WBITS) != Z_OK)
    throw Exception("Content decoding: zlib cannot start");
  stream_->open = true;
  std::string first;
  first.swap(head);
  run(first.data(), first.size());
}

void ContentDecoder::run(const char* data, std::size_t n) {
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(n);
  while (z.avail_in > 0 && !ended_) {
    z.next_out = stream_->out;
    z.avail_out = kChunk;
    int rc = inflate(&z, Z_NO_FLUSH);
    std::size_t got = kChunk - z.avail_out;
    if (got > 0) {
      out_.write(reinterpret_cast<const char*>(stream_->out), got);
      decoded_ += static_cast<std::int64_t>(got);
    }
    if (rc == Z_STREAM_END) {
      ended_ = true;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && got > 0)) {
      throw Exception(std::string("Content decoding failed: ") +
                      (z.msg ? z.msg : "damaged compressed body"));
    }
  }
  if (z.avail_in > 0)
    throw Exception("Content decoding failed: data after the end of the compressed body");
}

void ContentDecoder::finish() {
  if (!ended_) throw Exception("Content decoding failed: the compressed body is cut short");
}

}  // namespace sifterly
