/*
 * Tokenizes a ByteSource through one fixed buffer. Refill slides the unread tail to the buffer
 * start, tops it up from the source, and cuts the chunk after a line feed or ">". It then plants a
 * zero byte after the chunk, keeping the overwritten byte in FSavedChar until the next refill puts
 * it back. Advance and SkipSpace read tokens up to that zero, which sends SkipSpace into the next
 * Refill. ScanTo and ScanTextTo move only within the current chunk; NextChunk lets a caller cross
 * into the next one.
 */
#include "core/extract/HTMLParser.h"

#include <algorithm>
#include <cstring>

#include "core/base/Text.h"

namespace sifterly {

THTMLParser::THTMLParser(ByteSource& source, std::size_t bufferSize)
    : FSource(source),
      FBufferSize(bufferSize < 4 ? 4 : bufferSize),
      FBuffer(new char[FBufferSize]) {
  FChunk = FBuffer.get();
  FChunkLimit = FChunk + FBufferSize;
  // The buffer starts as an empty chunk with a zero at its start, so the first Advance meets the
  // end at once and refills.
  FDataEnd = FPos = FChunkEnd = FTokenStart = FChunk;
  *FChunk = 0;
  Advance();
}

void THTMLParser::Fail(const char* text) const {
  throw EParserError(std::string(text) + " on line " + std::to_string(FLine));
}

void THTMLParser::Refill() {
  *FChunkEnd = FSavedChar;
  // The bytes from FPos to FDataEnd are unread and may run past the old chunk end, since a cut
  // leaves the tail of a full buffer for later.
  const std::size_t kept = static_cast<std::size_t>(FDataEnd - FPos);
  std::memmove(FChunk, FPos, kept);
  FDataEnd = FChunk + kept;
  // A source may hand over less than asked for; keep reading until the
  // buffer is full or the input has ended.
  while (FDataEnd < FChunkLimit) {
    std::size_t n = FSource.read(FDataEnd, static_cast<std::size_t>(FChunkLimit - FDataEnd));
    if (n == 0) break;
    FDataEnd += n;
  }
  FPos = FChunk;
  FChunkEnd = FDataEnd;
  // Only a full buffer is cut; the read loop stops short only when the source returned 0, so a
  // partly filled buffer is the input's last chunk.
  if (FChunkEnd == FChunkLimit) {
    // Cut after the last line feed, else after the last ">", among the bytes
    // at offsets 1 to size - 2. Either way no word is split.
    char* cut = nullptr;
    for (char* p = FChunkLimit - 2; p > FChunk; --p)
      if (*p == '\n') {
        cut = p;
        break;
      }
    if (!cut)
      for (char* p = FChunkLimit - 2; p > FChunk; --p)
        if (*p == '>') {
          cut = p;
          break;
        }
    // Example: with bufferSize 8 and no line feed or ">" at offsets 1 to 6, no cut exists and the
    // scan fails with the current FLine.
    if (!cut) Fail("Line too long");
    FChunkEnd = cut + 1;
  }
  // FChunkEnd lies inside the buffer here: a cut ends at offset size - 1 at most, and an unfilled
  // buffer ends before the limit.
  FSavedChar = *FChunkEnd;
  *FChunkEnd = 0;
}

void THTMLParser::SkipSpace() {
  for (;;) {
    switch (charClass(*FPos)) {
      case CharClass::End:
        Refill();
        // A zero still at FPos after the refill is the end of the input or a zero byte in it.
        if (*FPos == 0) return;
        break;
      case CharClass::LineFeed:
        ++FLine;
        ++FPos;
        break;
      case CharClass::Blank:
        ++FPos;
        break;
      default:
        return;
    }
  }
}

unsigned char THTMLParser::Advance() {
  SkipSpace();
  FTokenStart = FPos;
  if (isWordChar(*FPos)) {
    do
      ++FPos;
    while (isWordChar(*FPos));
    FToken = tokWord;
  } else {
    FToken = static_cast<unsigned char>(*FPos);
    if (FToken != tokEnd) ++FPos;
  }
  return FToken;
}

std::string THTMLParser::AdvanceText() {
  Advance();
  return TokenText();
}

bool THTMLParser::TokenIs(std::string_view s) const {
  return equalsIgnoreCase(TokenView(), s);
}

bool THTMLParser::AdvanceIs(std::string_view s) {
  Advance();
  return TokenIs(s);
}

std::string_view THTMLParser::ScanToView(const ByteSet& stops) {
  while (*FPos != 0 && !stops.contains(static_cast<unsigned char>(*FPos)))
    ++FPos;
  return TokenView();
}

std::string_view THTMLParser::ScanTextTo(const ByteSet& stops) {
  const char* from = FPos;
  ScanToView(stops);
  // Only this variant counts line feeds; ScanToView leaves FLine as it was.
  FLine += static_cast<int>(std::count(from, static_cast<const char*>(FPos), '\n'));
  return TokenView();
}

bool THTMLParser::NextChunk() {
  if (*FPos != 0) return true;
  Refill();
  FTokenStart = FPos;
  return *FPos != 0;
}

std::string THTMLParser::ScanTo(const ByteSet& stops) {
  return std::string(ScanToView(stops));
}

}  // namespace sifterly
