"""Private desktops for Korvane's end-to-end tests, its benchmarks and
`make run`, each with its own display, home, runtime folder and session
bus, and every process started on it ended by its process group when it
closes, also when starting it failed.

- desktop.Desktop: what every desktop has, and the few things every kind
  of desktop offers the tests in its own way: its user's keyboard and
  mouse (user), pictures of its screen (grab), its windows (windows, as
  window.Window) and the presses of a tray host on an item
  (activate_item, open_item_menu); a kind of desktop subclasses it.
- xvfb.XvfbDesktop: Xvfb, optionally openbox and trayer.
- xorg.XorgDesktop: the same on Xorg's dummy driver, whose screen changes
  its size.
- sway.SwayDesktop: headless sway as a system user, with stand-ins for the
  portal and the notification area (standins.py); it needs Debian's Python
  with its GLib bindings, the others only the standard library.
- plasma.PlasmaX11Desktop: KDE Plasma on Xvfb (kwin_x11, kded,
  plasmashell) as a system user, on a bus that starts the machine's
  services; plasma_wayland.PlasmaWaylandDesktop: the same Plasma on
  kwin_wayland's virtual output, seen through KWin's screenshots and
  driven through its fake input; gnome.GnomeX11Desktop: gnome-shell on Xvfb with the
  AppIndicator extension, the same way, with a system bus of its own;
  gnome_wayland.GnomeWaylandDesktop: gnome-shell headless on Wayland, the
  same way, with GNOME's own portal, the shell's pictures of the screen,
  its windows through a test extension (gnome-windows/), and input through
  mutter's RemoteDesktop (remote_desktop.py); items.py asks their
  StatusNotifierWatcher. These need Debian's Python with its GLib
  bindings.
- keys: the one way keys are written, such as "super+s"; x_user,
  sway_user, kwin_user and remote_desktop: the user on each kind of
  display.
- pictures: a saved JPEG's layout, pictures decoded, colours compared;
  saving: whether a saved file is whole, waiting for it, full disks.
- xlib: the X client calls, through ctypes.
- waiting: wait_until and repeat_until, which fail with TimedOut.
- stopping: a deadline, or a signal, as an exception where the run stands.

A desktop is used as a context manager, or opened with open() and ended
with close():

    with XvfbDesktop(width=1280, height=800, tray=True) as desktop:
        desktop.start(["korvane"])

Programs that need this folder on their path find it as `tests/` of the
checkout."""
