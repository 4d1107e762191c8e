#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/ByteSource.h"
#include "core/base/Exception.h"
#include "core/extract/CharClass.h"

namespace sifterly {

// A failure of the tokenizer; the message reads "<text> on line <n>".
class EParserError : public Exception {
 public:
  using Exception::Exception;
};

// Turns a byte stream into a flat sequence of tokens: words (maximal runs of
// word characters), one-character tokens (every other byte from 0x21 up) and
// the end. It knows nothing of HTML; the link importer builds tags and values
// from the tokens and from ScanTo.
//
// The stream is read in chunks through one fixed buffer, so memory does not
// grow with the input. A full buffer is cut after its last line feed, or,
// when it holds none (a minified page on one long line), after its last ">";
// a chunk therefore never ends inside a word. The byte after the chunk is
// replaced by a zero byte while the chunk is scanned; a zero byte in the
// input ends the token sequence.
class THTMLParser {
 public:
  static constexpr std::size_t kBufferSize = 0xA000;  // 40960 bytes
  static constexpr unsigned char tokEnd = 0;
  static constexpr unsigned char tokWord = 1;

  // Reads the first token at once. bufferSize is for tests that want many
  // chunks from small inputs; the program always uses kBufferSize.
  explicit THTMLParser(ByteSource& source, std::size_t bufferSize = kBufferSize);
  THTMLParser(const THTMLParser&) = delete;
  THTMLParser& operator=(const THTMLParser&) = delete;

  // Moves to the next token and returns its kind: tokEnd, tokWord, or the
  // byte of a one-character token.
  unsigned char Advance();
  unsigned char Token() const { return FToken; }
  // The current token's bytes; after ScanTo, the scanned stretch as well.
  std::string TokenText() const { return std::string(FTokenStart, FPos); }
  std::string_view TokenView() const { return std::string_view(FTokenStart, FPos - FTokenStart); }
  std::string AdvanceText();
  // The current token's text equals s, ASCII letters compared without case.
  bool TokenIs(std::string_view s) const;
  bool AdvanceIs(std::string_view s);
  // Moves on until the byte at the scan position is in stops or is zero (the
  // end of the chunk or of the input) and returns TokenText. The stopping
  // byte is not consumed; the token kind and the line count do not change,
  // and no new chunk is read.
  std::string ScanTo(const ByteSet& stops);
  std::string_view ScanToView(const ByteSet& stops);
  // ScanToView for text that is read as text (a style element's): the line
  // feeds it passes count as lines.
  std::string_view ScanTextTo(const ByteSet& stops);
  // The bytes from the scan position to the end of the current chunk.
  std::string_view Ahead() const {
    return std::string_view(FPos, static_cast<std::size_t>(FChunkEnd - FPos));
  }
  // For a caller that reads raw text across chunks with ScanTo: at the end
  // of the chunk (a zero byte at the scan position), loads the next one
  // without skipping anything and starts the token text there. False at the
  // end of the input; fails like any refill.
  bool NextChunk();
  int Line() const { return FLine; }

 private:
  void SkipSpace();
  void Refill();
  [[noreturn]] void Fail(const char* text) const;

  ByteSource& FSource;
  std::size_t FBufferSize;
  std::unique_ptr<char[]> FBuffer;
  char* FChunk;
  char* FChunkLimit;
  char* FDataEnd;
  char* FPos;
  char* FChunkEnd;
  char* FTokenStart;
  int FLine = 1;
  char FSavedChar = 0;
  unsigned char FToken = tokEnd;
};

}  // namespace sifterly
