#include "platform/qt/x11/PrimaryMonitor.h"

#include <xcb/randr.h>

#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

// Primary outputs came with RandR 1.3; the version is asked once, as the
// protocol wants before the first request.
bool HasPrimaryOutputs(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!extension || !extension->present) return false;
  XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
      connection, xcb_randr_query_version(connection, 1, 3), nullptr));
  return version && (version->major_version > 1 || version->minor_version >= 3);
}

}  // namespace

PrimaryMonitor::PrimaryMonitor(const X11Connection& x11)
    : x11_(x11), hasPrimaryOutputs_(HasPrimaryOutputs(x11.connection)) {}

Rect PrimaryMonitor::Bounds() const {
  const Rect wholeScreen{0, 0, x11_.screen->width_in_pixels, x11_.screen->height_in_pixels};
  xcb_connection_t* connection = x11_.connection;
  if (!hasPrimaryOutputs_) return wholeScreen;
  XcbReply<xcb_randr_get_output_primary_reply_t> primary(xcb_randr_get_output_primary_reply(
      connection, xcb_randr_get_output_primary(connection, x11_.Root()), nullptr));
  if (!primary || primary->output == XCB_NONE) return wholeScreen;
  XcbReply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
      connection, xcb_randr_get_output_info(connection, primary->output, XCB_CURRENT_TIME),
      nullptr));
  if (!output || output->crtc == XCB_NONE) return wholeScreen;
  XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
      connection, xcb_randr_get_crtc_info(connection, output->crtc, XCB_CURRENT_TIME), nullptr));
  if (!crtc || crtc->width == 0 || crtc->height == 0) return wholeScreen;
  return Rect{crtc->x, crtc->y, crtc->x + crtc->width, crtc->y + crtc->height};
}

}  // namespace platform::qt::x11
