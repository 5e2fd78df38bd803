/*
 * Runs the connection's default queue, either until the compositor answers a sync or just for what
 * has already arrived.
 */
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
  // Still pending, the callback would write to `done` after this frame is gone; once `done` is
  // set, the listener has destroyed it already.
  if (!done) wl_callback_destroy(sync);
  return false;
}

bool DispatchArrived(wl_display* display) {
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  pollfd readable{wl_display_get_fd(display), POLLIN, 0};
  const int ready = ::poll(&readable, 1, 0);
  // A prepared read must end in a read or a cancel. Zero from poll means nothing has come, which
  // is no failure here.
  if (ready <= 0) {
    wl_display_cancel_read(display);
    return ready == 0 || errno == EINTR;
  }
  return wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
}

}  // namespace platform::qt::wayland
