#include "platform/qt/x11/SystemTraySelection.h"

#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <string>

#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

// The code of XFixes' selection notification on this connection, or 0 when
// the server lacks the extension.
std::uint8_t SelectionNotifyCode(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
  if (!extension || !extension->present) return 0;
  XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
      connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, 0), nullptr));
  if (!version || version->major_version < 1) return 0;
  return static_cast<std::uint8_t>(extension->first_event + XCB_XFIXES_SELECTION_NOTIFY);
}

}  // namespace

SystemTraySelection::SystemTraySelection(X11Connection x11, int screenNumber,
                                         std::function<void()> appeared)
    : x11_(x11), appeared_(std::move(appeared)) {
  traySelection_ = InternAtom(x11_.connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
  selectionNotify_ = SelectionNotifyCode(x11_.connection);
  if (traySelection_ != XCB_NONE && selectionNotify_ != 0) {
    xcb_xfixes_select_selection_input(x11_.connection, x11_.Root(), traySelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(x11_.connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
}

SystemTraySelection::~SystemTraySelection() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool SystemTraySelection::Owned() const {
  if (traySelection_ == XCB_NONE) return false;
  XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      x11_.connection, xcb_get_selection_owner(x11_.connection, traySelection_), nullptr));
  return owner && owner->owner != XCB_NONE;
}

bool SystemTraySelection::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != selectionNotify_) return false;
  auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
  if (notify->selection == traySelection_ && notify->owner != XCB_NONE) appeared_();
  // Qt sees the event as well.
  return false;
}

}  // namespace platform::qt::x11
