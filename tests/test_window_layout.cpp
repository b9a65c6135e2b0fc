// How the window grows to show the result panel, on every common screen from
// 640x480 to 1920x1080 at scale factors 1, 1.5, 2 and 3, with the frames of an
// X11 window manager (in device pixels, so thinner at a larger scale) and of
// Qt's own Wayland decorations, and the window anywhere on the screen: the
// whole window on the screen, the controls where they were, the plot at least
// 260 x 180 or absent; and where the specified window itself does not fit,
// no growth, with its title bar and close box on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/window_layout.h"

namespace {

using Varnholt::PanelPlace;
using Varnholt::WindowLayout;
using Varnholt::WindowSpace;

std::string text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

// The calculator's window at the IPAGothic cell of 8 x 16: a client area of
// 379 x 351, controls from (51, 31) to (321, 331); the panel's sizes as the
// window measures them for "F(5, 10), F = 3.5" (and a wider answer).
WindowSpace calculator(QRect available, QMargins frame, QPoint at, QSize bare = {240, 150}) {
  WindowSpace s;
  s.available = available;
  s.frame = frame;
  s.frameTopLeft = at;
  s.client = {379, 351};
  s.controls = QRect(QPoint(51, 31), QPoint(320, 330));
  s.panelBare = bare;
  s.plotExtra = {16, 6};
  return s;
}

QRect frameOf(const WindowSpace& s, const WindowLayout& l) {
  return {l.frameTopLeft, QSize(l.client.width() + s.frame.left() + s.frame.right(),
                                l.client.height() + s.frame.top() + s.frame.bottom())};
}

// The invariants of every layout; returns its frame.
QRect expectSound(const WindowSpace& s, const WindowLayout& l) {
  const QRect frame = frameOf(s, l);
  const QSize specifiedFrame(s.client.width() + s.frame.left() + s.frame.right(),
                             s.client.height() + s.frame.top() + s.frame.bottom());
  const bool fits = specifiedFrame.width() <= s.available.width() && specifiedFrame.height() <= s.available.height();
  EXPECT_GE(l.client.width(), s.client.width());
  EXPECT_GE(l.client.height(), s.client.height());
  if (fits) {
    EXPECT_TRUE(s.available.contains(frame)) << "frame " << text(frame) << " on " << text(s.available);
  } else {
    // Nothing grows; the title bar is at the screen's top and the close box
    // (the frame's top right) on the screen.
    EXPECT_EQ(l.place, PanelPlace::None);
    EXPECT_EQ(l.client, s.client);
    EXPECT_EQ(frame.top(), s.available.top());
    EXPECT_TRUE(s.available.contains(frame.topRight())) << text(frame) << " on " << text(s.available);
  }
  if (l.place == PanelPlace::None) {
    EXPECT_TRUE(l.panel.isEmpty());
    EXPECT_EQ(l.client, s.client);
    return frame;
  }
  EXPECT_FALSE(l.panel.intersects(s.controls)) << text(l.panel);
  EXPECT_TRUE(QRect(QPoint(0, 0), l.client).contains(l.panel)) << text(l.panel);
  EXPECT_GE(l.panel.width(), s.panelBare.width());
  EXPECT_GE(l.panel.height(), s.panelBare.height());
  if (!l.plot.isEmpty()) {
    EXPECT_GE(l.plot.width(), s.smallestPlot.width());
    EXPECT_GE(l.plot.height(), s.smallestPlot.height());
    EXPECT_LE(l.plot.width(), s.naturalPlot.width());
    EXPECT_LE(l.plot.height(), s.naturalPlot.height());
    EXPECT_LE(l.plot.width() + s.plotExtra.width(), l.panel.width());
    EXPECT_LE(s.panelBare.height() + s.plotExtra.height() + l.plot.height(), l.panel.height());
  }
  return frame;
}

TEST(WindowLayout, OnEveryScreenScaleFrameAndPosition) {
  const QSize screens[] = {{640, 480},   {800, 600},  {1024, 600}, {1024, 768}, {1280, 720},  {1280, 800},
                           {1280, 1024}, {1366, 768}, {1440, 900}, {1600, 900}, {1680, 1050}, {1920, 1080}};
  int withPlot = 0, withoutPlot = 0, none = 0;
  for (QSize device : screens) {
    for (double scale : {1.0, 1.5, 2.0, 3.0}) {
      // Logical pixels, as Qt reports them; a task list of 30 device pixels.
      const auto logical = [scale](int device) { return static_cast<int>(std::floor(device / scale)); };
      for (bool taskList : {false, true}) {
        const QRect available(0, 0, logical(device.width()), logical(device.height() - (taskList ? 30 : 0)));
        const QMargins x11(logical(4), logical(24), logical(4), logical(4));
        const QMargins wayland(5, 31, 5, 5);  // Qt's own decorations scale with the window
        for (const QMargins& frame : {x11, wayland}) {
          for (QSize bare : {QSize(240, 150), QSize(320, 190)}) {
            const QSize frameSize(379 + frame.left() + frame.right(), 351 + frame.top() + frame.bottom());
            const QPoint centred((available.width() - frameSize.width()) / 2,
                                 (available.height() - frameSize.height()) / 2);
            for (QPoint at :
                 {QPoint(0, 0), centred, QPoint(available.right() + 1 - frameSize.width(), 0),
                  QPoint(available.right() + 1 - frameSize.width(), available.bottom() + 1 - frameSize.height())}) {
              const WindowSpace s = calculator(available, frame, at, bare);
              SCOPED_TRACE(std::to_string(device.width()) + "x" + std::to_string(device.height()) + " at scale " +
                           std::to_string(scale) + (taskList ? " with a task list" : "") + ", frame top " +
                           std::to_string(frame.top()) + ", panel " + std::to_string(bare.width()) + ", window at " +
                           std::to_string(at.x()) + "," + std::to_string(at.y()));
              const WindowLayout l = Varnholt::layOutWindow(s);
              expectSound(s, l);
              l.place == PanelPlace::None ? ++none : l.plot.isEmpty() ? ++withoutPlot : ++withPlot;
            }
          }
        }
      }
    }
  }
  // All three outcomes occur over the sweep.
  EXPECT_GT(withPlot, 0);
  EXPECT_GT(withoutPlot, 0);
  EXPECT_GT(none, 0);
}

// The common screens and the window's preferences: beside at the specified
// height where there is room, narrowed, below, without a plot, none.
TEST(WindowLayout, WhereThePanelGoes) {
  const QMargins openbox(1, 22, 1, 1);
  struct Case {
    const char* name;
    QRect available;
    QMargins frame;
    QPoint at;
    PanelPlace place;
    QSize plot;
    QSize client;
    QPoint frameTopLeft;
  };
  const Case cases[] = {
      // Beside, the plot at its natural width and as tall as the specified
      // client area leaves (351 - 150 - 6): the window only widens.
      {"1280x800", {0, 0, 1280, 800}, openbox, {448, 200}, PanelPlace::Beside, {340, 195}, {685, 351}, {448, 200}},
      {"1024x768, centred", {0, 0, 1024, 768}, openbox, {320, 195}, PanelPlace::Beside, {340, 195}, {}, {320, 195}},
      // Near the right edge: moved left as far as needed.
      {"1024x768, right edge",
       {0, 0, 1024, 768},
       openbox,
       {641, 100},
       PanelPlace::Beside,
       {340, 195},
       {},
       {1024 - 687, 100}},
      {"800x600", {0, 0, 800, 600}, openbox, {208, 111}, PanelPlace::Beside, {340, 195}, {}, {800 - 687, 111}},
      // 640x480: the plot narrowed to the room (640 - 2 - 329 - 16).
      {"640x480", {0, 0, 640, 480}, openbox, {0, 0}, PanelPlace::Beside, {293, 195}, {}, {0, 0}},
      // Scale 2 on 1280x800: 640 x 400, the frame of half the device pixels.
      {"1280x800 at scale 2",
       {0, 0, 640, 400},
       QMargins(0, 11, 0, 0),
       {130, 19},
       PanelPlace::Beside,
       {295, 195},
       {640, 351},
       {0, 19}},
      // Too narrow for a plot beside, tall enough below.
      {"500x900", {0, 0, 500, 900}, openbox, {0, 0}, PanelPlace::Below, {340, 230}, {379, 725}, {0, 0}},
      // Room beside for the answer lines only.
      {"590x400", {0, 0, 590, 400}, openbox, {0, 0}, PanelPlace::Beside, {}, {569, 351}, {0, 0}},
      // Room for nothing: the specified window, title bar at the top.
      {"400x380", {0, 0, 400, 380}, openbox, {5, 5}, PanelPlace::None, {}, {379, 351}, {5, 5}},
      {"360x300 (too small for the window)",
       {0, 0, 360, 300},
       openbox,
       {0, 50},
       PanelPlace::None,
       {},
       {379, 351},
       {360 - 381, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowSpace s = calculator(c.available, c.frame, c.at);
    const WindowLayout l = Varnholt::layOutWindow(s);
    const QRect frame = expectSound(s, l);
    EXPECT_EQ(int(l.place), int(c.place));
    EXPECT_EQ(l.plot, c.plot) << l.plot.width() << "x" << l.plot.height();
    if (!c.client.isEmpty()) {
      EXPECT_EQ(l.client, c.client);
    }
    if (c.place == PanelPlace::Beside && !c.plot.isEmpty()) {
      EXPECT_EQ(l.client.height(), 351) << "the window widens only";
    }
    EXPECT_EQ(l.frameTopLeft, c.frameTopLeft);
    // Moved no farther than needed: where the window moved left or up, it
    // touches the screen's right or bottom edge (or a screen too small for it).
    if (l.frameTopLeft.x() < c.at.x() && frame.width() <= c.available.width()) {
      EXPECT_EQ(frame.right(), c.available.right());
    }
    if (l.frameTopLeft.y() < c.at.y() && frame.height() <= c.available.height()) {
      EXPECT_EQ(frame.bottom(), c.available.bottom());
    }
    if (l.frameTopLeft.x() > c.at.x() || l.frameTopLeft.y() > c.at.y()) {
      ADD_FAILURE() << "moved right or down, to " << l.frameTopLeft.x() << "," << l.frameTopLeft.y();
    }
  }
}

TEST(WindowLayout, KeptOnScreen) {
  const QRect screen(0, 0, 800, 600);
  struct Case {
    QRect frame;
    QPoint want;
  };
  const Case cases[] = {
      {{100, 100, 300, 200}, {100, 100}},  // on the screen: stays
      {{700, 500, 300, 200}, {500, 400}},  // off the right and bottom: moved left and up
      {{-50, -30, 300, 200}, {0, 0}},      // above and left of it: moved in
      {{100, 100, 900, 700}, {-100, 0}},   // larger: close box at the right edge, title bar at the top
  };
  for (const Case& c : cases) EXPECT_EQ(Varnholt::keptOnScreen(c.frame, screen), c.want) << text(c.frame);
}

}  // namespace
