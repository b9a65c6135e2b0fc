/*
 * Replaces a window's _NET_WM_STATE property over Qt's own xcb connection, after looking up the
 * three atoms it needs. In a build without XCB, or on another Qt platform, it returns without
 * touching the window.
 */
#include "app/native_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#if FDIST_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace Varnholt {

#if FDIST_HAVE_XCB
namespace {

// Blocks until the server replies. The 0 asks it to create the atom if no client has named it yet,
// so XCB_ATOM_NONE here stands for a failed request.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace
#endif

void setSkipTaskbarState(QWidget* window) {
#if FDIST_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
  const xcb_atom_t skip[] = {atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                             atomNamed(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE) return;
  // Replace mode drops whatever states the property held before; the flush sends the buffered
  // request at once.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 2, skip);
  xcb_flush(connection);
#else
  (void)window;
#endif
}

}  // namespace Varnholt
