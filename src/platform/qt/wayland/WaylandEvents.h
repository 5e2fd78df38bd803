// Waiting for a compositor's events on a connection of the program's own,
// never past a deadline: a compositor that stops answering halfway does
// not hold the program.
#pragma once

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>

namespace platform::qt::wayland {

// Dispatches the connection's events until `done()` holds or the deadline
// passes; false on a deadline or a broken connection.
template <typename Predicate>
bool DispatchUntil(wl_display* display, Predicate done,
                   std::chrono::steady_clock::time_point deadline) {
  while (!done()) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
      if (done()) return true;
    }
    wl_display_flush(display);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      wl_display_cancel_read(display);
      return false;
    }
    pollfd readable{wl_display_get_fd(display), POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
      return false;
  }
  return true;
}

// Waits until the compositor has handled every request sent so far.
bool RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline);

// Dispatches the events that have come so far, without waiting for more;
// false on a broken connection.
bool DispatchArrived(wl_display* display);

}  // namespace platform::qt::wayland
