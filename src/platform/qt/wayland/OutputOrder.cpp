/*
 * Keeps the name of the output that the compositor lists first, heard over a Wayland connection of
 * its own. The constructor connects, binds the order's global and waits for the first list; names
 * gather in arriving_ until the done event moves the front one to first_. Later lists are read
 * only when First() dispatches what has come. A null display_ marks a connection that failed or
 * was closed, and first_ then stays as it was.
 */
#include "platform/qt/wayland/OutputOrder.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "kde-output-order-v1-client-protocol.h"
#include "platform/qt/wayland/WaylandEvents.h"

namespace platform::qt::wayland {
namespace {

using namespace std::chrono_literals;

// The order is asked for as the program starts: a compositor that does not
// answer in this time is taken to have none.
constexpr auto kTimeout = 2s;

}  // namespace

OutputOrder::OutputOrder() : display_(wl_display_connect(nullptr)) {
  if (!display_) return;
  // Static, because libwayland keeps the pointer to a listener and calls through it long after the
  // constructor has returned.
  static const wl_registry_listener registryListener{
      .global =
          [](void* data, wl_registry* registry, std::uint32_t id, const char* interface,
             std::uint32_t) {
            auto& self = *static_cast<OutputOrder*>(data);
            // A second global of this name is passed over: binding it would overwrite the proxy
            // that Disconnect() has to destroy.
            if (self.order_ || std::strcmp(interface, kde_output_order_v1_interface.name) != 0)
              return;
            self.order_ = static_cast<kde_output_order_v1*>(
                wl_registry_bind(registry, id, &kde_output_order_v1_interface, 1));
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {},
  };
  static const kde_output_order_v1_listener orderListener{
      .output =
          [](void* data, kde_output_order_v1*, const char* name) {
            static_cast<OutputOrder*>(data)->arriving_.push_back(QString::fromUtf8(name));
          },
      .done =
          [](void* data, kde_output_order_v1*) {
            auto& self = *static_cast<OutputOrder*>(data);
            // A list of A, B, C leaves A here, and an empty list clears the name. Without the
            // clear() below, the next list would be appended to this one and its front would still
            // be A.
            self.first_ = self.arriving_.empty() ? QString() : self.arriving_.front();
            self.arriving_.clear();
          },
  };
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // Both round trips share one deadline: if the first, which brings the globals, takes 1.5 s, the
  // list has 0.5 s left.
  if (RoundTrip(display_, deadline) && order_) {
    kde_output_order_v1_add_listener(order_, &orderListener, this);
    // The first order comes with the answer to the binding.
    if (RoundTrip(display_, deadline)) return;
  }
  Disconnect();
}

OutputOrder::~OutputOrder() { Disconnect(); }

QString OutputOrder::First() {
  if (display_ && !DispatchArrived(display_)) Disconnect();
  return first_;
}

// The order last heard stays.
void OutputOrder::Disconnect() {
  if (!display_) return;
  // The proxies belong to the connection and must be destroyed before it is closed.
  if (order_) kde_output_order_v1_destroy(order_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
  order_ = nullptr;
  registry_ = nullptr;
  display_ = nullptr;
}

}  // namespace platform::qt::wayland
