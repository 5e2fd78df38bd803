// The desktop portal on the session bus: whether it answers, and its calls
// whose answer comes later, through a Request object's Response signal.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// Names the program to the portal by its desktop file id, before any other
// call on `bus`: a desktop that offers the portal's registry (GNOME from 48)
// grants shortcuts and shows dialogs only to a program outside a sandbox
// that has done so. Elsewhere it does nothing.
void NameProgramToPortal(QDBusConnection bus, const QString& desktopFileId);

// A request of the portal whose answer is awaited while the program goes
// on. `answered` gets the answer, or nullopt with the reason when none
// comes in the time given; it may destroy the request. An unanswered
// request is closed with the object.
class PortalRequest final : public QObject {
  Q_OBJECT

 public:
  using Answered = std::function<void(std::optional<PortalResponse> response, std::string problem)>;

  // Calls `method` of the portal's `interface` over `bus` with `arguments`
  // and then `options`, the request's token added to them; nullptr with
  // `error` set when the call fails.
  static std::unique_ptr<PortalRequest> Start(QDBusConnection bus, const QString& interface,
                                              const QString& method, const QVariantList& arguments,
                                              QVariantMap options,
                                              std::chrono::milliseconds timeout, LastError& error,
                                              Answered answered);
  ~PortalRequest() override;

 private slots:
  void Response(uint code, const QVariantMap& results);

 private:
  PortalRequest(QDBusConnection bus, std::chrono::milliseconds timeout, Answered answered);
  // Listens for the Response of the request at `path`.
  void Follow(const QString& path);
  void Unfollow();
  void GiveUp();
  void Answer(std::optional<PortalResponse> response, std::string problem);

  QDBusConnection bus_;
  QString path_;  // "" once answered or given up
  std::chrono::milliseconds timeout_;
  Answered answered_;
  QTimer deadline_;
};

// Calls `method` of the portal's `interface` with `arguments` and then
// `options`, the request's token added to them, and waits for the answer
// while Qt's event loop goes on, user input aside. Without an answer in
// `timeout` the request is closed. nullopt with `error` set when the call
// fails or no answer comes.
std::optional<PortalResponse> CallPortal(const QString& interface, const QString& method,
                                         const QVariantList& arguments, QVariantMap options,
                                         std::chrono::milliseconds timeout, LastError& error);
// The same over a connection of the program's other than its shared one.
std::optional<PortalResponse> CallPortal(QDBusConnection bus, const QString& interface,
                                         const QString& method, const QVariantList& arguments,
                                         QVariantMap options, std::chrono::milliseconds timeout,
                                         LastError& error);

// A token that no other request or session of this process has used.
QString NewToken();

}  // namespace platform::qt::wayland
