// Plasma's order of its outputs (kde_output_order_v1): the first is the
// desktop's primary, where its panel goes. KWin sends the order once the
// program asks for it and again on each change, over a connection of the
// program's own; the program reads what has come each time it asks, so
// that a change made just before a capture counts. Other compositors
// have no such order, and the connection ends at once there.
#pragma once

#include <QString>
#include <vector>

struct wl_display;
struct wl_registry;
struct kde_output_order_v1;

namespace platform::qt::wayland {

class OutputOrder {
 public:
  OutputOrder();
  ~OutputOrder();
  OutputOrder(const OutputOrder&) = delete;
  OutputOrder& operator=(const OutputOrder&) = delete;

  // The first output's name as the compositor names it to Qt; empty where
  // the compositor has no order.
  QString First();

 private:
  void Disconnect();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  kde_output_order_v1* order_ = nullptr;
  // The list being sent, which counts once it is done.
  std::vector<QString> arriving_;
  QString first_;
};

}  // namespace platform::qt::wayland
