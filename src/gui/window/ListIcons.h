#pragma once

#include <QIcon>

namespace sifterly {

// The pictures of the list's icon numbers, 16 by 16: 2 (a complete link) is a
// yellow "!" on a green disc, 3 (a link without host, or whose directory
// climbs above its root) a yellow "X" on a red disc. Any other number has no
// picture. Needs a running QGuiApplication.
QIcon listIcon(int index);

}  // namespace sifterly
