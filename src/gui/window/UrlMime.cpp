/*
 * Builds the clipboard and drag data for URLs. Plain text always goes through one helper that
 * keeps the bytes exact, and a URL drag can add a uri-list beside it with lines ended by CR LF.
 */
#include "gui/window/UrlMime.h"

#include <QMimeData>
#include <QString>

#include "core/list/LinkExport.h"
#include "core/list/LinkRecord.h"

namespace sifterly {

QStringList UrlMimeTypes() {
  return {"text/uri-list", "text/plain"};
}

namespace {

void setPlainText(QMimeData& mime, std::string_view bytes) {
  const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const QString text = QString::fromUtf8(raw);
  // If decoding and re-encoding gives back different bytes, the input was not valid UTF-8 and
  // setText would change it, so the raw bytes are stored under text/plain instead.
  if (text.toUtf8() == raw)
    mime.setText(text);
  else
    mime.setData("text/plain", raw);
}

}  // namespace

QMimeData* MakeTextMime(std::string_view bytes) {
  auto* mime = new QMimeData;
  setPlainText(*mime, bytes);
  return mime;
}

QMimeData* MakeUrlMime(const std::vector<const LinkRecord*>& rows, bool uriList) {
  auto* mime = new QMimeData;
  if (uriList) {
    std::string list;
    for (const LinkRecord* row : rows) {
      list += PlainFormURL(row->URL());
      list += "\r\n";
    }
    mime->setData("text/uri-list", QByteArray(list.data(), static_cast<qsizetype>(list.size())));
  }
  setPlainText(*mime, JoinURLs(rows, "\n"));
  return mime;
}

}  // namespace sifterly
