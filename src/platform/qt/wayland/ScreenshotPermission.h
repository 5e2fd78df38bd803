// What the desktop portal's permission store keeps of screenshots. GNOME's
// portal asks once whether programs outside a sandbox may take them, keeps
// the answer there, and from then on refuses them without a word when it
// was no, with nothing said of why.
#pragma once

namespace platform::qt::wayland {

// Whether the store holds a refusal of screenshots to programs outside a
// sandbox; false also when it cannot be asked.
bool ScreenshotsRefusedByStore();

// The command that makes the store forget that answer, so that the desktop
// asks again at the next screenshot.
inline constexpr char kForgetScreenshotAnswer[] =
    "gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
    "--object-path /org/freedesktop/impl/portal/PermissionStore "
    "--method org.freedesktop.impl.portal.PermissionStore.DeletePermission "
    "screenshot screenshot ''";

}  // namespace platform::qt::wayland
