"""The pictures Korvane saves and the tests take of a screen: the fixed
layout of a saved JPEG file, one decoding of any picture file into its
pixels, and whether two colours match as a JPEG's colours can."""

import subprocess

JFIF_HEADER = bytes.fromhex("FFD8FFE000104A46494600010100000100010000")
SOF0_OFFSET = 158
SOS_OFFSET = 609
SOS_SEGMENT = bytes.fromhex("FFDA000C03010002110311003F00")
# How far a colour may drift through JPEG's compression and still match.
TOLERANCE = 24


def check_layout(data, width, height):
    """Fails unless the bytes are the baseline JFIF layout of a width x height
    picture: header, frame and scan headers at their places, EOI at the end."""
    if data[:len(JFIF_HEADER)] != JFIF_HEADER:
        raise AssertionError(f"JFIF header is {data[:20].hex(' ')}")
    sof0 = (bytes.fromhex("FFC0001108") + height.to_bytes(2, "big") + width.to_bytes(2, "big")
            + bytes.fromhex("03012200021101031101"))
    if data[SOF0_OFFSET:SOF0_OFFSET + len(sof0)] != sof0:
        raise AssertionError(f"SOF0 is {data[SOF0_OFFSET:SOF0_OFFSET + 19].hex(' ')}, "
                             f"expected {sof0.hex(' ')}")
    if data[SOS_OFFSET:SOS_OFFSET + len(SOS_SEGMENT)] != SOS_SEGMENT:
        raise AssertionError(f"SOS is {data[SOS_OFFSET:SOS_OFFSET + 14].hex(' ')}")
    if data[-2:] != b"\xff\xd9":
        raise AssertionError("the file does not end with EOI")


class Picture:
    """A picture file decoded once: its width, height and RGB pixels."""

    def __init__(self, path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                             check=True, timeout=120).stdout
        fields, position = [], 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            end = position
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[position:end])
            position = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise AssertionError(f"unexpected decoder output {fields}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self._pixels = ppm[position + 1:]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self._pixels[offset:offset + 3])

    def average(self, left, top, right, bottom):
        """The mean red, green and blue of a rectangle."""
        totals = [0, 0, 0]
        for y in range(top, bottom):
            row = self._pixels[(y * self.width + left) * 3:(y * self.width + right) * 3]
            for channel in range(3):
                totals[channel] += sum(row[channel::3])
        count = (right - left) * (bottom - top)
        return tuple(total / count for total in totals)


def close_to(colour, expected, tolerance=TOLERANCE):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def assert_close(colour, expected, what, tolerance=TOLERANCE):
    if not close_to(colour, expected, tolerance):
        raise AssertionError(f"{what} is {tuple(round(c) for c in colour)}, not {expected}")
