#include "ui/TextConversion.h"

#include <cstdint>

namespace sifterly {

namespace {

// The length of the valid UTF-8 sequence at s[i] and its code point, or 0
// when the bytes there are no valid sequence (overlong forms, surrogates and
// code points above U+10FFFF are not valid).
std::size_t validSequence(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

QString toDisplay(std::string_view bytes) {
  // Most cells are plain ASCII: one pass to find out, then the cheap copy.
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
    ++i;
  if (i == bytes.size()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(i));

  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  text.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(i)));
  while (i < bytes.size()) {
    char32_t cp = 0;
    std::size_t len = validSequence(bytes, i, cp);
    if (len == 0 || (cp <= 0xFFFF && isStandIn(static_cast<char16_t>(cp)))) {
      // Not text, or text that would read back as stand-ins: byte by byte.
      std::size_t n = len == 0 ? 1 : len;
      for (std::size_t k = 0; k < n; ++k)
        text.append(QChar(static_cast<char16_t>(
            kStandInBase + (static_cast<unsigned char>(bytes[i + k]) - 0x80))));
      i += n;
    } else if (cp < 0x10000) {
      text.append(QChar(static_cast<char16_t>(cp)));
      i += len;
    } else {
      text.append(QChar(QChar::highSurrogate(cp)));
      text.append(QChar(QChar::lowSurrogate(cp)));
      i += len;
    }
  }
  return text;
}

std::string bytesOf(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (isStandIn(c)) {
      out += static_cast<char>(0x80 + (c - kStandInBase));
    } else if (QChar::isHighSurrogate(c) && i + 1 < n &&
               QChar::isLowSurrogate(text[i + 1].unicode())) {
      appendUtf8(out, QChar::surrogateToUcs4(c, text[i + 1].unicode()));
      ++i;
    } else if (QChar::isSurrogate(c)) {
      appendUtf8(out, 0xFFFD);  // a lone half of a pair encodes nothing
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace sifterly
