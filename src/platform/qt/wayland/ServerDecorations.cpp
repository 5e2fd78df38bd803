/*
 * Lists the compositor's globals on a short-lived connection and looks among them for the
 * decoration manager.
 */
#include "platform/qt/wayland/ServerDecorations.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace platform::qt::wayland {

bool CompositorDecoratesWindows() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  bool offered = false;
  static const wl_registry_listener listener{
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
          *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &offered);
  // The compositor announces its globals before it answers the round trip, so `offered` is final
  // here; a connection that breaks meanwhile counts as no offer.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return answered && offered;
}

}  // namespace platform::qt::wayland
