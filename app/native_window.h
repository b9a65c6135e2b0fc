// What the result panel needs of the X11 window system beyond Qt's own
// window flags. Elsewhere (Wayland, offscreen) these do nothing.
#pragma once

class QWidget;

namespace Varnholt {

// Gives an unmapped top-level window a fresh window-manager state of "skip
// the taskbar" and "skip the pager" only, so that task lists do not list it
// and no state a window manager left on it (such as the hidden state of an
// earlier minimise) survives into its next showing. Call between the native
// window's creation and its show().
void setSkipTaskbarState(QWidget* window);

}  // namespace Varnholt
