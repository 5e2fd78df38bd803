#include "platform/qt/x11/KeyGrabs.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

#include "platform/qt/GnomeBindings.h"
#include "platform/qt/x11/GnomeWindowManager.h"
#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
constexpr std::uint16_t kCapsLock = XCB_MOD_MASK_LOCK;
constexpr std::array<std::uint16_t, 4> kLockCombinations = {0, kNumLock, kCapsLock,
                                                            kNumLock | kCapsLock};
constexpr std::uint8_t kBadAccess = 10;

// Windows' virtual keys of letters and digits are their upper-case ASCII
// codes; X names the same keys by the lower-case keysym.
std::uint32_t KeysymOf(std::uint32_t virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 'a';
  if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
  return 0;
}

bool ModifierMaskOf(std::uint32_t modifiers, std::uint16_t& mask) {
  constexpr std::uint32_t kKnown = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
  if (modifiers & ~kKnown) return false;
  mask = 0;
  if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
  if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & MOD_WIN) mask |= XCB_MOD_MASK_4;
  return true;
}

}  // namespace

KeyGrabs::KeyGrabs(X11Connection x11, LastError& error, HotkeyEvents events)
    : x11_(x11),
      error_(error),
      events_(std::move(events)),
      managerCheck_(InternAtom(x11_.connection, "_NET_SUPPORTING_WM_CHECK")),
      managerName_(InternAtom(x11_.connection, "_NET_WM_NAME")) {
  QCoreApplication::instance()->installNativeEventFilter(this);
  WatchProperties(x11_.Root());
  FollowWindowManager();
  xcb_flush(x11_.connection);
}

KeyGrabs::~KeyGrabs() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  for (const Registration& registration : registrations_)
    Ungrab(registration.modifiers, registration.keycode);
  xcb_flush(x11_.connection);
}

void KeyGrabs::WatchProperties(xcb_window_t window) {
  XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      x11_.connection, xcb_get_window_attributes(x11_.connection, window), nullptr));
  if (!attributes) return;
  // The mask is the connection's own for the window: Qt's events stay in it.
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(x11_.connection, window, XCB_CW_EVENT_MASK, &mask);
}

void KeyGrabs::FollowWindowManager() {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      x11_.connection,
      xcb_get_property(x11_.connection, 0, x11_.Root(), managerCheck_, XCB_ATOM_WINDOW, 0, 1),
      nullptr));
  const bool named =
      reply && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply.get()) == 4;
  manager_ = named ? *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get())) : XCB_NONE;
  if (manager_ != XCB_NONE) WatchProperties(manager_);
}

void KeyGrabs::RefuseGnomesBindings() {
  awaitingTakeover_ = false;
  if (registrations_.empty() || !GnomeManagesWindows(x11_)) return;
  // GNOME's window manager names itself before it takes over the windows.
  // A message shown in between would ask for the keyboard while no window
  // manager listens, and the manager takes over the windows already shown
  // without giving any of them the keyboard. Its list of clients on the root
  // window follows the takeover.
  if (!RedirectsWindows(x11_)) {
    awaitingTakeover_ = true;
    return;
  }
  std::vector<Registration> refused;
  std::erase_if(registrations_, [&](const Registration& registration) {
    if (GnomeBindingOf(registration.hotkeyModifiers, registration.virtualKey,
                       OverlayKey::TakesSuperCombinations)
            .empty())
      return false;
    refused.push_back(registration);
    return true;
  });
  for (const Registration& registration : refused) {
    Ungrab(registration.modifiers, registration.keycode);
    events_.refused(registration.window, registration.id);
  }
  xcb_flush(x11_.connection);
}

void KeyGrabs::HandlePropertyChange(const xcb_property_notify_event_t& change) {
  const bool onRoot = change.window == x11_.Root();
  if (onRoot && change.atom == managerCheck_) {
    FollowWindowManager();
    xcb_flush(x11_.connection);
  } else if ((change.window != manager_ || change.atom != managerName_) &&
             !(onRoot && awaitingTakeover_)) {
    return;
  }
  RefuseGnomesBindings();
}

xcb_keycode_t KeyGrabs::KeycodeOf(std::uint32_t keysym) const {
  const xcb_setup_t* setup = xcb_get_setup(x11_.connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
      x11_.connection, xcb_get_keyboard_mapping(x11_.connection, setup->min_keycode, count),
      nullptr));
  if (!mapping) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perKeycode = mapping->keysyms_per_keycode;
  // The key that gives the symbol unshifted or shifted in the first group.
  for (int index = 0; index < count; ++index) {
    for (int column = 0; column < std::min(perKeycode, 2); ++column) {
      if (keysyms[index * perKeycode + column] == keysym)
        return static_cast<xcb_keycode_t>(setup->min_keycode + index);
    }
  }
  return 0;
}

bool KeyGrabs::Grab(std::uint16_t modifiers, xcb_keycode_t keycode) {
  std::array<xcb_void_cookie_t, kLockCombinations.size()> cookies;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    cookies[i] =
        xcb_grab_key_checked(x11_.connection, 1, x11_.Root(), modifiers | kLockCombinations[i],
                             keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  }
  bool granted = true;
  for (xcb_void_cookie_t cookie : cookies) {
    XcbReply<xcb_generic_error_t> failure(xcb_request_check(x11_.connection, cookie));
    if (!failure) continue;
    granted = false;
    error_.Set(failure->error_code == kBadAccess
                   ? "the key combination is already taken by another program"
                   : "the X server refused the key grab (error " +
                         std::to_string(failure->error_code) + ")");
  }
  // A combination held only in part would take presses from its holder.
  if (!granted) Ungrab(modifiers, keycode);
  return granted;
}

void KeyGrabs::Ungrab(std::uint16_t modifiers, xcb_keycode_t keycode) {
  for (std::uint16_t locks : kLockCombinations)
    xcb_ungrab_key(x11_.connection, keycode, x11_.Root(), modifiers | locks);
}

bool KeyGrabs::Register(Handle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
  const bool taken =
      std::any_of(registrations_.begin(), registrations_.end(),
                  [&](const Registration& r) { return r.window == window && r.id == id; });
  if (taken) {
    error_.Set("the hotkey identifier is already registered");
    return false;
  }
  std::uint16_t mask = 0;
  const std::uint32_t keysym = KeysymOf(virtualKey);
  if (!keysym || !ModifierMaskOf(modifiers, mask)) {
    error_.Set("the key combination cannot be a hotkey on X11");
    return false;
  }
  const xcb_keycode_t keycode = KeycodeOf(keysym);
  if (!keycode) {
    error_.Set("the keyboard has no key for the hotkey");
    return false;
  }
  // Another registration of this program may hold the same grab already.
  const bool grabbedHere = std::any_of(
      registrations_.begin(), registrations_.end(),
      [&](const Registration& r) { return r.modifiers == mask && r.keycode == keycode; });
  if (grabbedHere) {
    error_.Set("the key combination is already a hotkey of this program");
    return false;
  }
  // GNOME's window manager takes the keys it binds ahead of any grab, which
  // succeeds all the same: the hotkey would never fire.
  if (GnomeManagesWindows(x11_)) {
    const std::string binding =
        GnomeBindingOf(modifiers, virtualKey, OverlayKey::TakesSuperCombinations);
    if (!binding.empty()) {
      error_.Set("GNOME keeps the key combination for " + binding);
      return false;
    }
  }
  if (!Grab(mask, keycode)) return false;
  registrations_.push_back(Registration{window, id, mask, keycode, modifiers, virtualKey});
  return true;
}

bool KeyGrabs::Unregister(Handle window, int id) {
  auto found =
      std::find_if(registrations_.begin(), registrations_.end(),
                   [&](const Registration& r) { return r.window == window && r.id == id; });
  if (found == registrations_.end()) {
    error_.Set("the hotkey is not registered");
    return false;
  }
  Ungrab(found->modifiers, found->keycode);
  xcb_flush(x11_.connection);
  registrations_.erase(found);
  return true;
}

bool KeyGrabs::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  const std::uint8_t type = event->response_type & ~0x80;
  if (type == XCB_PROPERTY_NOTIFY) {
    HandlePropertyChange(*reinterpret_cast<xcb_property_notify_event_t*>(event));
    // Qt follows the window manager and the root's properties as well.
    return false;
  }
  if (type != XCB_KEY_PRESS) return false;
  auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
  if (press->event != x11_.Root()) return false;
  const std::uint16_t modifiers =
      press->state & ~(kNumLock | kCapsLock) & 0xFF;  // without the pointer buttons
  for (const Registration& registration : registrations_) {
    if (registration.keycode == press->detail && registration.modifiers == modifiers) {
      events_.pressed(registration.window, registration.id);
      return true;
    }
  }
  return false;
}

}  // namespace platform::qt::x11
