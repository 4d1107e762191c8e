#pragma once

#include <QIcon>

namespace sifterly {

// The program's own icon for its windows, drawn at the usual sizes from the
// shapes of the scalable picture that the file-type registration installs in
// the desktop's icon theme.
QIcon programIcon();

}  // namespace sifterly
