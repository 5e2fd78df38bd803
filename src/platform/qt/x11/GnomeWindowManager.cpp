/*
 * Answers two questions from the X server's state: whether GNOME's manager runs, and whether a
 * manager controls the windows yet. GnomeManagesWindows follows the window id stored on the root
 * to that window and compares the name found there, while RedirectsWindows looks at event masks
 * alone. Both ask the server anew and wait for its reply, so nothing is cached.
 */
#include "platform/qt/x11/GnomeWindowManager.h"

#include <string>

#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

std::string PropertyText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type) {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr));
  // A destroyed window gives no reply and an absent property has no type; both become an empty
  // name, which matches no manager.
  if (!reply || reply->type != type) return "";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace

bool GnomeManagesWindows(const X11Connection& x11) {
  xcb_connection_t* connection = x11.connection;
  const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t name = InternAtom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, x11.Root(), check, XCB_ATOM_WINDOW, 0, 1),
      nullptr));
  // One window id is a single 32-bit item, hence 4 bytes.
  if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) != 4)
    return false;
  const xcb_window_t manager = *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
  const std::string managerName = PropertyText(connection, manager, name, utf8);
  return managerName.starts_with("GNOME Shell") || managerName.starts_with("Mutter");
}

bool RedirectsWindows(const X11Connection& x11) {
  XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      x11.connection, xcb_get_window_attributes(x11.connection, x11.Root()), nullptr));
  // all_event_masks joins what all clients selected, so another program's redirect shows here.
  return attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

}  // namespace platform::qt::x11
