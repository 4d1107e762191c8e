/*
 * Checks that the content decoder turns a Content-Encoding header value into a kind, and that it
 * inflates gzip, zlib and raw deflate bodies into a byte sink however the body is split across
 * writes. A local helper compresses text with zlib so the tests make their own bodies. decode
 * drives the decoder with write calls, then finish, and collects the output in a string sink.
 * Damaged, cut-short, trailing-garbage and uncompressed bodies must each raise an Exception whose
 * message starts with a fixed prefix.
 */
#include "core/base/ContentDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/base/Exception.h"

using namespace sifterly;

namespace {

// Keeps every decoded byte so a test can compare the whole output with the original text.
struct StringSink : ByteSink {
  std::string bytes;
  void write(const char* data, std::size_t n) override { bytes.append(data, n); }
};

// windowBits as zlib takes them: 31 gzip, 15 zlib, -15 raw deflate.
std::string compress(const std::string& text, int windowBits) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case compressed size, and 32 spare bytes are added on top, so the
  // single Z_FINISH call below has room to write the whole stream in one pass.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // total_out is the number of bytes deflate actually produced, so the oversized buffer is trimmed
  // to the real stream.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string sampleText() {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "<a href=\"page" + std::to_string(i) + ".htm\">" + std::to_string(i * 7919) + "</a>\n";
  return text;
}

// Feeds the body in pieces of the given size, then ends it.
std::string decode(ContentDecoder::Kind kind, const std::string& body, std::size_t piece) {
  StringSink out;
  ContentDecoder d(kind, out);
  // With pieces of 7 and a 20-byte body, the writes are 7, 7 and 6 bytes, because the min keeps
  // the last write inside the body.
  for (std::size_t at = 0; at < body.size(); at += piece)
    d.write(body.data() + at, std::min(piece, body.size() - at));
  // finish comes only after the last piece, so the decoder has seen the whole body before it is
  // told that the stream is over.
  d.finish();
  return out.bytes;
}

}  // namespace

TEST(ContentDecoder, KindOfTheHeaderValue) {
  EXPECT_EQ(ContentDecoder::kindOf("gzip"), ContentDecoder::Kind::Gzip);
  // Surrounding blanks and letter case do not matter, and the x-gzip alias counts as gzip.
  EXPECT_EQ(ContentDecoder::kindOf(" X-GZIP "), ContentDecoder::Kind::Gzip);
  EXPECT_EQ(ContentDecoder::kindOf("Deflate"), ContentDecoder::Kind::Deflate);
  // A list of codings such as "gzip, br" is refused, as are an empty value, identity and codings
  // the decoder does not handle.
  for (const char* other : {"", "identity", "br", "gzip, br", "compress"})
    EXPECT_EQ(ContentDecoder::kindOf(other), std::nullopt) << other;
}

TEST(ContentDecoder, DecodesWhateverWayTheBodyArrives) {
  const std::string text = sampleText();
  struct {
    const char* name;
    ContentDecoder::Kind kind;
    int windowBits;
  } forms[] = {{"gzip", ContentDecoder::Kind::Gzip, 31},
               {"zlib deflate", ContentDecoder::Kind::Deflate, 15},
               {"raw deflate", ContentDecoder::Kind::Deflate, -15}};
  for (const auto& f : forms) {
    const std::string body = compress(text, f.windowBits);
    // Pieces of one and seven bytes split the headers and trailers across writes, while the whole
    // body in one piece covers the single-write path.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, body.size()}) {
      SCOPED_TRACE(std::string(f.name) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(decode(f.kind, body, piece), text);
    }
  }
}

TEST(ContentDecoder, DamagedCutShortOrTrailingBodiesFail) {
  const std::string body = compress(sampleText(), 31);
  std::string damaged = body;
  // Sixteen 0xff bytes in the middle of the stream corrupt the compressed data so that it cannot
  // inflate cleanly.
  for (std::size_t i = body.size() / 2; i < body.size() / 2 + 16; ++i)
    damaged[i] = '\xff';
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"damaged", damaged},
               {"cut short", body.substr(0, body.size() - 9)},
               {"bytes after the end", body + "extra"},
               {"not compressed at all", "<html>plain</html>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decode(ContentDecoder::Kind::Gzip, c.bytes, 1000);
      // Reached only if decode returned without throwing.
      ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
      // rfind starting at position 0 can only match at the start, so this checks that the message
      // begins with the prefix.
      EXPECT_EQ(e.message().rfind("Content decoding failed: ", 0), 0u) << e.message();
    }
  }
}
