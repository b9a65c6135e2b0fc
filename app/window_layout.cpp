/*
 * Tries the placements one after another and returns the first that fits, so the order of the
 * blocks is the order of preference. The screen's area less the frame gives the room that each
 * candidate is measured against. An accepted one passes through grown and placed, which enlarge
 * the client area and have keptOnScreen move the resulting frame. Nothing is kept between calls.
 */
#include "app/window_layout.h"

#include <algorithm>

namespace Varnholt {

namespace {

QSize framed(QSize client, const QMargins& m) {
  return {client.width() + m.left() + m.right(), client.height() + m.top() + m.bottom()};
}

}  // namespace

QPoint keptOnScreen(const QRect& frame, const QRect& area) {
  // The width test also keeps std::clamp's lower bound from exceeding its upper one. On an area
  // from 0 to 1919, a frame 600 wide at 1500 moves to 1320.
  const int x = frame.width() > area.width() ? area.right() + 1 - frame.width()
                                             : std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width());
  const int y = frame.height() > area.height()
                    ? area.top()
                    : std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height());
  return {x, y};
}

WindowLayout layOutWindow(const WindowSpace& s) {
  const int roomW = s.available.width() - s.frame.left() - s.frame.right();
  const int roomH = s.available.height() - s.frame.top() - s.frame.bottom();
  const QSize& bare = s.panelBare;
  const QSize& extra = s.plotExtra;
  // QRect::right() is left + width - 1, hence the + 1: controls ending at pixel 299 with a gap of
  // 8 put the panel at 308.
  const int besideX = s.controls.right() + 1 + s.gap;
  const int belowY = s.controls.bottom() + 1 + s.gap;

  // The layout with the frame kept on the screen.
  const auto placed = [&](PanelPlace place, QSize client, QRect panel, QSize plot) {
    const QPoint topLeft = keptOnScreen(QRect(s.frameTopLeft, framed(client, s.frame)), s.available);
    return WindowLayout{place, client, panel, plot, topLeft};
  };
  const auto grown = [&](PanelPlace place, QRect panel, QSize plot) {
    return placed(place, s.client.expandedTo(QSize(panel.right() + 1, panel.bottom() + 1)), panel, plot);
  };
  const WindowLayout unchanged = placed(PanelPlace::None, s.client, {}, {});
  // The blocks below rely on this: they compare the panel with the room, not the specified client
  // area again.
  if (s.client.width() > roomW || s.client.height() > roomH) return unchanged;

  {
    // Beside, with a plot: as wide as the room allows up to the natural
    // width, as tall as the specified client area leaves (the window only
    // widens), within the smallest and natural heights.
    const int besideRoom = roomW - besideX;
    const int plotW = std::min(s.naturalPlot.width(), besideRoom - extra.width());
    const int leftH = s.client.height() - bare.height() - extra.height();
    // With 194 left the plot is 194 high; with 94 left it takes the smallest height, 180 by
    // default, and the window grows taller too.
    const int plotH = std::min(std::clamp(leftH, s.smallestPlot.height(), s.naturalPlot.height()),
                               roomH - bare.height() - extra.height());
    const int panelW = std::max(bare.width(), plotW + extra.width());
    // plotW already respects besideRoom, so only a wide bare panel can fail the last test.
    if (plotW >= s.smallestPlot.width() && plotH >= s.smallestPlot.height() && panelW <= besideRoom) {
      const int panelH = std::max(s.client.height(), bare.height() + extra.height() + plotH);
      return grown(PanelPlace::Beside, QRect(besideX, 0, panelW, panelH), QSize(plotW, plotH));
    }
  }
  {
    // Below, with a plot.
    const int plotW = std::min(s.naturalPlot.width(), roomW - extra.width());
    const int plotH = std::min(s.naturalPlot.height(), roomH - belowY - bare.height() - extra.height());
    const int panelW = std::max({s.client.width(), bare.width(), plotW + extra.width()});
    if (plotW >= s.smallestPlot.width() && plotH >= s.smallestPlot.height() && panelW <= roomW)
      return grown(PanelPlace::Below, QRect(0, belowY, panelW, bare.height() + extra.height() + plotH),
                   QSize(plotW, plotH));
  }
  // An empty plot size tells arrange's caller that no plot is shown.
  if (besideX + bare.width() <= roomW && bare.height() <= roomH)
    return grown(PanelPlace::Beside, QRect(besideX, 0, bare.width(), std::max(s.client.height(), bare.height())), {});
  if (belowY + bare.height() <= roomH && bare.width() <= roomW)
    return grown(PanelPlace::Below, QRect(0, belowY, std::max(s.client.width(), bare.width()), bare.height()), {});
  return unchanged;
}

}  // namespace Varnholt
