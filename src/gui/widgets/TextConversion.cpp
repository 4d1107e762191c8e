#include "gui/widgets/TextConversion.h"

#include "core/base/Utf8.h"

namespace sifterly {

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
    std::size_t len = decodeUtf8(bytes.substr(i), cp);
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
