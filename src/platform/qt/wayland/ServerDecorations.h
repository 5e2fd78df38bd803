// Whether the compositor draws the windows' title bars itself.
#pragma once

namespace platform::qt::wayland {

// True where the compositor offers to decorate windows (xdg-decoration, as
// KWin and sway do); asked on a connection of its own, before Qt starts.
bool CompositorDecoratesWindows();

}  // namespace platform::qt::wayland
