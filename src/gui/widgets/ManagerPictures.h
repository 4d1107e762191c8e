#pragma once

#include <QIcon>
#include <cstdint>

namespace sifterly {

// The pictures of the two download managers (1 Harvex, 2 Duplon): a green
// arrow into a basket, and a blue arrow onto two pages. Drawn for the
// favourite dialog's buttons and the toolbar's send buttons, sharp at 16, 24,
// 32 and 48 pixels.
QIcon ManagerPicture(int32_t manager);

}  // namespace sifterly
