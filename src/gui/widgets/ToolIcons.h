#pragma once

#include <QIcon>

namespace sifterly {

// Toolbar pictures that the style has no good standard icon for, drawn at
// 16 by 16: two overlapping pages (copy), a list with a red minus (delete
// rows), "1 2 3" (a numbered sequence) and a grid (grid lines).
enum class ToolIcon { Copy, DeleteRows, Sequence, Grid };
QIcon toolIcon(ToolIcon which);

}  // namespace sifterly
