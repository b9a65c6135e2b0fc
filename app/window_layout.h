// How the calculator's one window grows to show the result panel, from the
// screen's available geometry, the window's frame and the panel's sizes alone;
// no widgets, so that every screen and scale factor can be tried in tests.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace Varnholt {

inline constexpr int kPanelGap = 8;  // pixels between the controls and the panel

struct WindowSpace {
  QRect available;      // the screen's available geometry
  QMargins frame;       // the window's frame around its client area (title bar on top)
  QPoint frameTopLeft;  // where the frame's top-left corner is now
  QSize client;         // the specified client area
  QRect controls;       // the smallest rectangle holding the specified controls, in client coordinates
  QSize panelBare;      // the panel without a plot: its answer lines, note and Copy, with margins
  QSize plotExtra;      // what the panel adds around a plot: its two margins across, one spacing down
  QSize naturalPlot{340, 230};
  QSize smallestPlot{260, 180};
  int gap = kPanelGap;
};

enum class PanelPlace { None, Beside, Below };

struct WindowLayout {
  PanelPlace place = PanelPlace::None;
  QSize client;         // the window's client area
  QRect panel;          // the panel, in client coordinates; empty where it is not shown
  QSize plot;           // the plot's size; empty where the panel shows none
  QPoint frameTopLeft;  // where the frame goes, for a window system that lets the program place it
};

// The window with its panel, in order of preference: the panel to the right
// of the controls with the plot at its natural size, narrowed and lowered
// down to the smallest; below the controls with a plot; to the right without
// a plot (answer lines and Copy only); below without one; and, where not even
// that fits or the specified window itself, frame included, exceeds the
// available size, no panel and the specified client area. The controls keep
// their place, so the client area never shrinks below the specified one.
// Beside the controls the plot takes the specified height where it can, so
// that the window only widens. Where the specified window, frame included,
// fits the available size, the laid-out one does too; frameTopLeft is that of
// keptOnScreen.
WindowLayout layOutWindow(const WindowSpace& space);

// Where a frame of the given rectangle goes to lie wholly on the screen,
// moved left or up no farther than needed. A frame wider than the screen has
// its right edge (the close box) at the screen's right edge, one taller than
// the screen its title bar at the screen's top.
QPoint keptOnScreen(const QRect& frame, const QRect& available);

}  // namespace Varnholt
