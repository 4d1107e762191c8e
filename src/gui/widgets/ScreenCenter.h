#pragma once

class QWidget;

namespace sifterly {

// Moves a top-level window to the middle of the available area of its
// screen (the primary screen when it has none yet).
void centerOnScreen(QWidget* window);

}  // namespace sifterly
