"""What a saved screenshot must be: its fixed header bytes, its size, and
the colours of the screen in it."""

import subprocess

JFIF_START = bytes.fromhex("FFD8FFE000104A46494600010100000100010000")
SOF0_OFFSET = 158
SOS_OFFSET = 609
SOS_SEGMENT = bytes.fromhex("FFDA000C03010002110311003F00")


def check_layout(data, width, height):
    assert data.startswith(JFIF_START), "file does not start as JFIF 1.01: %s" % data[:20].hex()
    sof0 = bytes.fromhex("FFC0001108") + height.to_bytes(2, "big") + width.to_bytes(2, "big") + \
        bytes.fromhex("03012200021101031101")
    assert data[SOF0_OFFSET:SOF0_OFFSET + len(sof0)] == sof0, \
        "SOF0 is %s" % data[SOF0_OFFSET:SOF0_OFFSET + len(sof0)].hex()
    assert data[SOS_OFFSET:SOS_OFFSET + len(SOS_SEGMENT)] == SOS_SEGMENT, \
        "SOS is %s" % data[SOS_OFFSET:SOS_OFFSET + len(SOS_SEGMENT)].hex()
    assert data.endswith(b"\xff\xd9"), "file does not end with EOI"


class DecodedPicture:
    def __init__(self, path):
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                              text=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                                  check=True).stdout

    def average(self, left, top, right, bottom):
        """The mean red, green and blue of a rectangle."""
        totals = [0, 0, 0]
        for y in range(top, bottom):
            row = self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3]
            for channel in range(3):
                totals[channel] += sum(row[channel::3])
        count = (right - left) * (bottom - top)
        return tuple(total / count for total in totals)


def assert_colour(actual, expected, what, tolerance=12):
    assert all(abs(a - e) <= tolerance for a, e in zip(actual, expected)), \
        "%s is %s, not %s" % (what, tuple(round(a) for a in actual), expected)
