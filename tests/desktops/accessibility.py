"""What programs tell the accessibility bus of their windows, from the
test's side: the settings that make a Qt program speak on the bus, and the
reader of the bus that runs on the desktop (accessible_windows.py). A
desktop starts its own accessibility bus beside its session bus
(Desktop.start_accessibility), so that a test hears its own programs only."""

import os

# Qt's bridge speaks on the accessibility bus where there is one, also
# without a screen reader that asks for it.
SETTINGS = {"QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
BUS_NAME = "org.a11y.Bus"
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_windows.py")
