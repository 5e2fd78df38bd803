"""An X desktop on an Xorg server with the dummy driver instead of Xvfb:
Xvfb offers the one size it was started with, while the dummy driver's
RandR changes the screen's size at run time. The window manager, the tray
and the background are the X desktop's (xvfb.py). Xorg runs only for root
here; the dummy driver needs no hardware."""

import os

from .xvfb import XvfbDesktop

CONFIG = """Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 1920 1080
    Modes "1024x768" "800x600" "1920x1080"
  EndSubSection
EndSection
"""


class XorgDesktop(XvfbDesktop):
    """Its screen starts at 1024x768, XvfbDesktop's own size, and takes the
    sizes of the configuration's modes."""
    SERVER = "Xorg"

    def _server_command(self):
        folder = os.path.join(self.folder, "xorg")
        os.makedirs(os.path.join(folder, "conf.d"))
        config = os.path.join(folder, "xorg.conf")
        with open(config, "w") as file:
            file.write(CONFIG)
        return ["Xorg", "-config", config, "-configdir", os.path.join(folder, "conf.d"),
                "-logfile", os.path.join(folder, "log"), "-noreset", "-nolisten", "tcp",
                "-novtswitch", "-sharevts"]

    def resize(self, width, height, background=()):
        """Gives the screen the size of one of the modes, and paints the
        background for it."""
        self.run(["xrandr", "-s", f"{width}x{height}"])
        self.width, self.height = width, height
        self.background = list(background)
        self.x.paint_root(self.background)
