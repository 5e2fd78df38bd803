#include "platform/qt/wayland/WaylandEvents.h"

#include <cstdint>

namespace platform::qt::wayland {

bool RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  bool done = false;
  static const wl_callback_listener listener{
      .done =
          [](void* data, wl_callback* callback, std::uint32_t) {
            *static_cast<bool*>(data) = true;
            wl_callback_destroy(callback);
          },
  };
  wl_callback* sync = wl_display_sync(display);
  wl_callback_add_listener(sync, &listener, &done);
  const auto answered = [&done] { return done; };
  if (DispatchUntil(display, answered, deadline)) return true;
  if (!done) wl_callback_destroy(sync);
  return false;
}

}  // namespace platform::qt::wayland
