"""A desktop's own session bus. Any program may own any name on it and
call anyone, whichever user it runs as, so that a test can stand in for a
part of the desktop and watch what is said. Services installed on the
machine start on demand only where the desktop asks for them (the
desktop portal and its backends, say); otherwise nothing of the machine's
joins the bus."""

import os

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  {service_dirs}
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def address(runtime):
    """The address of the bus of a desktop with that runtime folder; with no
    bus started, it is an address where no bus answers and none is started."""
    return "unix:path=" + os.path.join(runtime, "bus")


def write_config(path, runtime, services):
    with open(path, "w") as file:
        file.write(CONFIG.format(socket=os.path.join(runtime, "bus"),
                                 service_dirs="<standard_session_servicedirs/>" if services
                                 else ""))


# dbus-daemon tells its address once it listens on the pipe named after it.
ADDRESS_FD_OPTION = "--print-address"


def command(config):
    return ["dbus-daemon", "--nofork", "--nosyslog", f"--config-file={config}"]
