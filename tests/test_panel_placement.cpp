// Where the result panel goes: wholly on the screen in every case; beside the
// window where either side has room (narrowed where needed, right first);
// below or above; over the frame but off the fields, buttons and title bar;
// over the window only where nothing on the screen avoids them.
#include <gtest/gtest.h>

#include <string>

#include "app/panel_placement.h"

namespace {

using Varnholt::PanelSpace;

// A window of the calculator's size (383 x 377 with its frame, a title bar
// of 22) with its top-left frame corner at (x, y).
PanelSpace windowAt(int x, int y, QRect screen, QSize frameSize = {383, 377}) {
  PanelSpace s;
  s.frame = QRect(QPoint(x, y), frameSize);
  s.titleBar = QRect(x, y, frameSize.width(), 22);
  s.controls = QRect(x + 2 + 51, y + 22 + 30, 270, 300);  // the fields and buttons, inside the client area
  s.available = screen;
  s.natural = {356, 330};
  s.smallest = {276, 280};
  return s;
}

PanelSpace maximised(QRect screen) {
  PanelSpace s = windowAt(screen.x(), screen.y(), screen, screen.size());
  return s;
}

enum class Where { RightNatural, RightNarrowed, LeftNatural, LeftNarrowed, Below, Above, OffControls, Over };

Where classify(const PanelSpace& s, const QRect& r) {
  if (!r.intersects(s.frame)) {
    if (r.left() > s.frame.right()) return r.width() == s.natural.width() ? Where::RightNatural : Where::RightNarrowed;
    if (r.right() < s.frame.left()) return r.width() == s.natural.width() ? Where::LeftNatural : Where::LeftNarrowed;
    return r.top() > s.frame.bottom() ? Where::Below : Where::Above;
  }
  return r.intersects(s.controls) || r.intersects(s.titleBar) ? Where::Over : Where::OffControls;
}

TEST(PanelPlacement, OnEveryScreenAndPosition) {
  const QRect big(0, 0, 1280, 800), mid(0, 0, 1024, 768), small(0, 0, 800, 600), tiny(0, 0, 640, 400);
  const QRect tall(0, 0, 700, 1000), offset(1280, 0, 1024, 768);  // a second screen to the right
  struct Case {
    const char* name;
    PanelSpace space;
    Where where;
  };
  const Case cases[] = {
      {"1280x800, centred", windowAt(448, 211, big), Where::RightNatural},
      {"1280x800, right edge", windowAt(1280 - 383, 100, big), Where::LeftNatural},
      {"1024x768, centred", windowAt(320, 195, mid), Where::RightNarrowed},
      {"1024x768, left edge", windowAt(0, 195, mid), Where::RightNatural},
      {"1024x768, right edge", windowAt(1024 - 383, 195, mid), Where::LeftNatural},
      {"1024x768, left of centre", windowAt(300, 195, mid), Where::RightNarrowed},
      {"800x600, left edge", windowAt(0, 0, small), Where::RightNatural},
      {"800x600, right edge", windowAt(800 - 383, 0, small), Where::LeftNatural},
      {"800x600, centred: no room anywhere", windowAt(208, 111, small), Where::Over},
      {"700x1000, centred: below", windowAt(158, 100, tall), Where::Below},
      {"700x1000, low: above", windowAt(158, 1000 - 377, tall), Where::Above},
      {"second screen", windowAt(1280 + 320, 195, offset), Where::RightNarrowed},
      {"maximised 1280x800", maximised(big), Where::OffControls},
      {"maximised 800x600", maximised(small), Where::OffControls},
      {"640x400 (1280x800 at scale 2)", windowAt(120, 0, tiny), Where::Over},
      {"640x400, window low", windowAt(120, 23, tiny), Where::Over},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect r = Varnholt::placePanel(c.space);
    EXPECT_TRUE(c.space.available.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_GE(r.width(), std::min(c.space.smallest.width(), c.space.available.width()));
    EXPECT_GE(r.height(), std::min(c.space.smallest.height(), c.space.available.height()));
    EXPECT_EQ(int(classify(c.space, r)), int(c.where))
        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    if (c.where == Where::RightNatural || c.where == Where::LeftNatural || c.where == Where::RightNarrowed) {
      EXPECT_EQ(r.height(), c.space.frame.height());  // as tall as the window's frame
    }
    // Over the window, never over its title bar where the screen has room
    // below it: the window stays movable and closable.
    EXPECT_FALSE(r.intersects(c.space.titleBar));
  }
}

// A screen smaller than the panel: sized down to the screen, never off it.
TEST(PanelPlacement, AScreenSmallerThanThePanel) {
  const QRect screen(0, 0, 300, 240);
  const PanelSpace s = windowAt(0, 0, screen, {300, 240});
  const QRect r = Varnholt::placePanel(s);
  EXPECT_TRUE(screen.contains(r));
  EXPECT_EQ(r.size(), screen.size());
}

}  // namespace
