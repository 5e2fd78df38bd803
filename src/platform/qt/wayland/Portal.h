// The desktop portal on the session bus: whether it answers, and its calls
// whose answer comes later, through a Request object's Response signal.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/qt/LastError.h"

namespace platform::qt::wayland {

inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

// Whether the portal answers on the session bus, starting it where the bus
// can. Asked before Qt starts, on a connection of its own.
bool PortalAnswers();

struct PortalResponse {
  static constexpr std::uint32_t kSuccess = 0;
  static constexpr std::uint32_t kCancelled = 1;
  std::uint32_t code = 0;  // 0 success, 1 cancelled by the user, 2 ended otherwise
  QVariantMap results;
};

// Calls `method` of the portal's `interface` with `arguments` and then
// `options`, the request's token added to them, and waits for the answer
// while Qt's event loop goes on, user input aside. Without an answer in
// `timeout` the request is closed. nullopt with `error` set when the call
// fails or no answer comes.
std::optional<PortalResponse> CallPortal(const QString& interface, const QString& method,
                                         const QVariantList& arguments, QVariantMap options,
                                         std::chrono::milliseconds timeout, LastError& error);

// A token that no other request or session of this process has used.
QString NewToken();

}  // namespace platform::qt::wayland
