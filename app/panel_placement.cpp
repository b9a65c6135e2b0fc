#include "app/panel_placement.h"

#include <algorithm>
#include <initializer_list>

namespace Varnholt {

namespace {

int clampInto(int start, int length, int lowest, int highest) {
  return std::clamp(start, lowest, std::max(lowest, highest + 1 - length));
}

}  // namespace

QRect placePanel(const PanelSpace& s) {
  const QRect& area = s.available;
  const QRect& frame = s.frame;
  const QSize fitted = s.natural.boundedTo(area.size());
  const QSize smallest = s.smallest.boundedTo(fitted);
  auto inside = [&](const QRect& r) { return area.contains(r); };

  // Beside the window, as tall as its frame so the two read as one.
  const int tall = std::clamp(std::max(fitted.height(), frame.height()), smallest.height(), area.height());
  const int besideY = clampInto(frame.top(), tall, area.top(), area.bottom());
  const int roomRight = area.right() - (frame.right() + s.gap);
  const int roomLeft = frame.left() - s.gap - area.left();
  for (bool narrowed : {false, true}) {
    for (bool right : {true, false}) {
      const int room = right ? roomRight : roomLeft;
      const int width = narrowed ? std::min(fitted.width(), room) : fitted.width();
      if (room < width || width < smallest.width()) continue;
      const int x = right ? frame.right() + 1 + s.gap : frame.left() - s.gap - width;
      const QRect r(x, besideY, width, tall);
      if (inside(r)) return r;
    }
  }

  // Below or above the window.
  const int x = clampInto(frame.left(), fitted.width(), area.left(), area.right());
  for (bool below : {true, false}) {
    const int room = below ? area.bottom() - (frame.bottom() + s.gap) : frame.top() - s.gap - area.top();
    const int height = std::min(fitted.height(), room);
    if (height < smallest.height()) continue;
    const int y = below ? frame.bottom() + 1 + s.gap : frame.top() - s.gap - height;
    const QRect r(x, y, fitted.width(), height);
    if (inside(r)) return r;
  }

  // Over the window's frame, off its fields, buttons and title bar: the
  // largest size, from natural down to the smallest, that some corner of the
  // free space holds.
  constexpr int kSteps = 12;
  for (int step = 0; step <= kSteps; ++step) {
    const QSize size(fitted.width() - (fitted.width() - smallest.width()) * step / kSteps,
                     fitted.height() - (fitted.height() - smallest.height()) * step / kSteps);
    const int w = size.width(), h = size.height();
    const QRect& c = s.controls;
    for (int px : {c.right() + 1 + s.gap, c.left() - s.gap - w, area.right() + 1 - w, area.left()}) {
      for (int py : {s.titleBar.bottom() + 1 + s.gap, c.bottom() + 1 + s.gap, c.top() - s.gap - h,
                     area.bottom() + 1 - h, area.top(), frame.top()}) {
        const QRect r(px, py, w, h);
        if (inside(r) && !r.intersects(c) && !r.intersects(s.titleBar)) return r;
      }
    }
  }

  // Nothing avoids them: on the side of the screen away from the window,
  // below its title bar where the screen leaves the smallest height there,
  // so that the window can still be moved, minimised and closed.
  const int farX = frame.center().x() < area.center().x() ? area.right() + 1 - fitted.width() : area.left();
  const int belowTitle = std::max(area.top(), s.titleBar.bottom() + 1 + s.gap);
  const int roomBelowTitle = area.bottom() + 1 - belowTitle;
  if (roomBelowTitle >= smallest.height())
    return {farX, belowTitle, fitted.width(), std::min(fitted.height(), roomBelowTitle)};
  return {farX, clampInto(frame.top(), fitted.height(), area.top(), area.bottom()), fitted.width(), fitted.height()};
}

}  // namespace Varnholt
