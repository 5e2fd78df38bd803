#include "platform/qt/x11/ScreenResolution.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

constexpr double kBaseDotsPerInch = 96.0;
constexpr double kMillimetresPerInch = 25.4;

bool ScaleSetByUser() {
  for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                           "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI"}) {
    if (qEnvironmentVariableIsSet(name)) return true;
  }
  return false;
}

// The X resources the desktop has loaded (xrdb), where Qt reads Xft.dpi.
bool ResourcesSetResolution(const X11Connection& x11) {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      x11.connection,
      xcb_get_property(x11.connection, 0, x11.Root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                       1 << 20),
      nullptr));
  if (!reply) return false;
  const std::string resources(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
  for (std::size_t line = 0; line < resources.size();) {
    if (resources.compare(line, 8, "Xft.dpi:") == 0) return true;
    const std::size_t end = resources.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return false;
}

}  // namespace

double ScaleForResolution(double dotsPerInch) {
  const double quarters = std::round(dotsPerInch / kBaseDotsPerInch * 4);
  return std::max(1.0, quarters / 4);
}

void FollowScreenResolution(const X11Connection& x11) {
  if (ScaleSetByUser() || ResourcesSetResolution(x11)) return;
  const xcb_screen_t& screen = *x11.screen;
  if (screen.width_in_millimeters == 0) return;
  const double scale = ScaleForResolution(screen.width_in_pixels * kMillimetresPerInch /
                                          screen.width_in_millimeters);
  if (scale > 1.0) qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}

}  // namespace platform::qt::x11
