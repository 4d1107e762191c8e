#pragma once

#include <QStringList>
#include <string_view>
#include <vector>

class QMimeData;

namespace sifterly {

class LinkRecord;

// The clipboard and drag forms of URLs.

// "text/uri-list" and "text/plain".
QStringList UrlMimeTypes();

// Plain text holding exactly these bytes: offered as text when they are
// valid UTF-8, otherwise as the bytes alone, since the text form would
// change them.
QMimeData* MakeTextMime(std::string_view bytes);

// The rows' URLs, one per line in the order given, as plain text; with
// uriList also as a "text/uri-list" (each URL in its plain form, lines ended
// by CR LF) for programs that take dropped links.
QMimeData* MakeUrlMime(const std::vector<const LinkRecord*>& rows, bool uriList);

}  // namespace sifterly
