#include "app/window_layout.h"

#include <algorithm>

namespace Varnholt {

namespace {

QSize framed(QSize client, const QMargins& m) {
  return {client.width() + m.left() + m.right(), client.height() + m.top() + m.bottom()};
}

}  // namespace

QPoint keptOnScreen(const QRect& frame, const QRect& area) {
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
  const int besideX = s.controls.right() + 1 + s.gap;
  const int belowY = s.controls.bottom() + 1 + s.gap;

  WindowLayout out;
  out.client = s.client;
  auto finish = [&](PanelPlace place, QRect panel, QSize plot) {
    out.place = place;
    out.panel = panel;
    out.plot = plot;
    out.client = s.client.expandedTo(QSize(panel.right() + 1, panel.bottom() + 1));
  };
  const bool fits = s.client.width() <= roomW && s.client.height() <= roomH;

  if (fits) {
    // Beside, with a plot: as wide as the room allows up to the natural
    // width, as tall as the specified client area leaves (the window only
    // widens), within the smallest and natural heights.
    const int besideRoom = roomW - besideX;
    const int plotW = std::min(s.naturalPlot.width(), besideRoom - extra.width());
    const int leftH = s.client.height() - bare.height() - extra.height();
    const int plotH = std::min(std::clamp(leftH, s.smallestPlot.height(), s.naturalPlot.height()),
                               roomH - bare.height() - extra.height());
    const int panelW = std::max(bare.width(), plotW + extra.width());
    if (plotW >= s.smallestPlot.width() && plotH >= s.smallestPlot.height() && panelW <= besideRoom) {
      const int panelH = std::max(s.client.height(), bare.height() + extra.height() + plotH);
      finish(PanelPlace::Beside, QRect(besideX, 0, panelW, panelH), QSize(plotW, plotH));
    }
  }
  if (fits && out.place == PanelPlace::None) {
    // Below, with a plot.
    const int plotW = std::min(s.naturalPlot.width(), roomW - extra.width());
    const int plotH = std::min(s.naturalPlot.height(), roomH - belowY - bare.height() - extra.height());
    const int panelW = std::max({s.client.width(), bare.width(), plotW + extra.width()});
    if (plotW >= s.smallestPlot.width() && plotH >= s.smallestPlot.height() && panelW <= roomW)
      finish(PanelPlace::Below, QRect(0, belowY, panelW, bare.height() + extra.height() + plotH), QSize(plotW, plotH));
  }
  if (fits && out.place == PanelPlace::None && besideX + bare.width() <= roomW && bare.height() <= roomH)
    finish(PanelPlace::Beside, QRect(besideX, 0, bare.width(), std::max(s.client.height(), bare.height())), {});
  if (fits && out.place == PanelPlace::None && belowY + bare.height() <= roomH && bare.width() <= roomW)
    finish(PanelPlace::Below, QRect(0, belowY, std::max(s.client.width(), bare.width()), bare.height()), {});

  out.frameTopLeft = keptOnScreen(QRect(s.frameTopLeft, framed(out.client, s.frame)), s.available);
  return out;
}

}  // namespace Varnholt
