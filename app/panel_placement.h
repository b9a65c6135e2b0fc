// Where the result panel goes on the screen, from the window's rectangles and
// the panel's sizes alone; no widgets, so every screen can be tried in tests.
#pragma once

#include <QRect>
#include <QSize>

namespace Varnholt {

struct PanelSpace {
  QRect frame;      // the window with its frame, in screen coordinates
  QRect titleBar;   // the frame's strip above the window's client area
  QRect controls;   // the smallest rectangle holding the window's fields and buttons
  QRect available;  // the screen's available geometry
  QSize natural;    // the panel at its natural size
  QSize smallest;   // the panel with its plot at the smallest readable size
  int gap = 4;      // pixels between the window's frame and the panel
};

// The panel's rectangle, always wholly within `available` (sized down to it
// where the screen is smaller than the panel). In order of preference:
// beside the window, as tall as its frame, right first, at the natural width;
// beside it, narrowed to the room there (not below the smallest width); below
// or above it; over the window's frame but off its fields, buttons and title
// bar, as large as fits; and only where nothing on the screen avoids them,
// over the window, on the side of the screen away from it and below its title
// bar where the screen has the height for it.
QRect placePanel(const PanelSpace& space);

}  // namespace Varnholt
