#include "platform/qt/x11/PrimaryMonitor.h"

#include <xcb/randr.h>

#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

// The RandR version the server and the program share, asked once, as the
// protocol wants before the first request; 0.0 without RandR.
std::pair<int, int> RandrVersion(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!extension || !extension->present) return {0, 0};
  XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
      connection, xcb_randr_query_version(connection, 1, 5), nullptr));
  if (!version) return {0, 0};
  return {static_cast<int>(version->major_version), static_cast<int>(version->minor_version)};
}

}  // namespace

PrimaryMonitor::PrimaryMonitor(const X11Connection& x11) : x11_(x11) {
  const std::pair<int, int> version = RandrVersion(x11.connection);
  hasPrimaryOutputs_ = version >= std::pair{1, 3};
  hasMonitors_ = version >= std::pair{1, 5};
}

Rect PrimaryMonitor::WholeScreen() const {
  XcbReply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(
      x11_.connection, xcb_get_geometry(x11_.connection, x11_.Root()), nullptr));
  if (!root) return Rect{0, 0, x11_.screen->width_in_pixels, x11_.screen->height_in_pixels};
  return Rect{0, 0, root->width, root->height};
}

Rect PrimaryMonitor::Bounds() const {
  Rect bounds;
  if (MonitorBounds(bounds) || PrimaryOutputBounds(bounds)) return bounds;
  return WholeScreen();
}

bool PrimaryMonitor::MonitorBounds(Rect& bounds) const {
  if (!hasMonitors_) return false;
  xcb_connection_t* connection = x11_.connection;
  XcbReply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(
      connection, xcb_randr_get_monitors(connection, x11_.Root(), 1), nullptr));
  if (!monitors) return false;
  for (auto monitor = xcb_randr_get_monitors_monitors_iterator(monitors.get()); monitor.rem;
       xcb_randr_monitor_info_next(&monitor)) {
    const xcb_randr_monitor_info_t& info = *monitor.data;
    if (!info.primary || info.width == 0 || info.height == 0) continue;
    bounds = Rect{info.x, info.y, info.x + info.width, info.y + info.height};
    return true;
  }
  return false;
}

bool PrimaryMonitor::PrimaryOutputBounds(Rect& bounds) const {
  if (!hasPrimaryOutputs_) return false;
  xcb_connection_t* connection = x11_.connection;
  XcbReply<xcb_randr_get_output_primary_reply_t> primary(xcb_randr_get_output_primary_reply(
      connection, xcb_randr_get_output_primary(connection, x11_.Root()), nullptr));
  if (!primary || primary->output == XCB_NONE) return false;
  XcbReply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
      connection, xcb_randr_get_output_info(connection, primary->output, XCB_CURRENT_TIME),
      nullptr));
  if (!output || output->crtc == XCB_NONE) return false;
  XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
      connection, xcb_randr_get_crtc_info(connection, output->crtc, XCB_CURRENT_TIME), nullptr));
  if (!crtc || crtc->width == 0 || crtc->height == 0) return false;
  bounds = Rect{crtc->x, crtc->y, crtc->x + crtc->width, crtc->y + crtc->height};
  return true;
}

}  // namespace platform::qt::x11
