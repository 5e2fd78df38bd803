"""What the Debian package holds, unpacked into a root folder of its own
(the folder is KORVANE_DEB_ROOT, the package KORVANE_DEB): the files a
desktop needs, each accepted by its own validator."""

import email.utils
import gzip
import os
import re
import struct
import subprocess
import unittest
import zlib

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The sizes a tray and a menu show, drawn on their own pixel grids.
CRISP_ICON_SIZES = (16, 22, 24, 32)
BLACK = b"\x00\x00\x00\xff"


def release():
    """The code name of the Debian release the package is built on."""
    with open("/etc/os-release") as file:
        return re.search(r"^VERSION_CODENAME=(\S+)$", file.read(), re.MULTILINE).group(1)


def root_path(*parts):
    return os.path.join(os.environ["KORVANE_DEB_ROOT"], *parts)


def png_pixels(path):
    """The rows of an 8-bit RGBA PNG, each a list of its pixels' RGBA bytes."""
    with open(path, "rb") as file:
        data = file.read()
    position, chunks = 8, {}
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[position + 8:position + 8 + length]
        position += 12 + length
    width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour_type) == (8, 6), f"{path} is not 8-bit RGBA"
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = 4 * width
    rows, above = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            upper_left = above[i - 4] if i >= 4 else 0
            line[i] = (line[i] + png_predictor(kind, left, above[i], upper_left)) & 0xFF
        rows.append([bytes(line[x:x + 4]) for x in range(0, stride, 4)])
        above = line
    return rows


def png_predictor(kind, left, up, upper_left):
    if kind == 0:
        return 0
    if kind == 1:
        return left
    if kind == 2:
        return up
    if kind == 3:
        return (left + up) // 2
    guess = left + up - upper_left
    return min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
               (abs(guess - upper_left), 2, upper_left))[2]


def icon_path(size):
    return root_path("usr", "share", "icons", "hicolor", f"{size}x{size}", "apps", "korvane.png")


def run(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60)


class DebContentsTest(unittest.TestCase):
    def test_the_desktop_entry_is_valid_and_quiet_at_start(self):
        entry = root_path("usr", "share", "applications", "example.korvane.Korvane.desktop")
        result = run(["desktop-file-validate", entry])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(entry) as file:
            lines = file.read().splitlines()
        self.assertIn("Exec=/usr/bin/korvane", lines)
        # KWin hands its screen to the programs whose entry asks for it.
        self.assertIn("X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2", lines)
        self.assertIn("StartupNotify=false", lines)
        # On X11 the program's windows carry its name as their class.
        self.assertIn("StartupWMClass=korvane", lines)
        self.assertTrue(any(line.startswith("Keywords=") for line in lines))
        # Korvane starts when the user starts it, not with the session.
        self.assertFalse(os.path.exists(root_path("etc", "xdg", "autostart")))

    def test_the_appstream_data_is_valid_and_names_the_entry(self):
        folder = root_path("usr", "share", "metainfo")
        names = os.listdir(folder)
        self.assertEqual(names, ["example.korvane.Korvane.metainfo.xml"])
        result = run(["appstreamcli", "validate", "--no-net", os.path.join(folder, names[0])])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.path.join(folder, names[0])) as file:
            metainfo = file.read()
        # The entry is named by the AppStream id, and the launchable names it.
        desktop_id = "example.korvane.Korvane.desktop"
        self.assertIn(f'<launchable type="desktop-id">{desktop_id}</launchable>', metainfo)
        self.assertTrue(os.path.exists(root_path("usr", "share", "applications", desktop_id)))

    def test_the_manual_page_renders_without_warnings(self):
        page = root_path("usr", "share", "man", "man1", "korvane.1.gz")
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", page],
                                capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        self.assertEqual(result.stderr, "")
        text = re.sub(".\b", "", result.stdout)  # bold and underline as overstrikes
        for section in ("SYNOPSIS", "DESCRIPTION", "FILES", "EXIT STATUS"):
            self.assertIn(section, text)
        self.assertIn("Super+S", text)
        exit_status = text[text.index("EXIT STATUS"):]
        self.assertIn("true-colour display", " ".join(exit_status.split()))
        # On Wayland the compositors' own copies come before the portal.
        wayland = text[text.index("WAYLAND_DISPLAY"):text.index("KORVANE_SESSION")]
        wayland = " ".join(re.sub("\u2010\\s+", "", wayland).split())  # words hyphenated at line ends
        paths = [wayland.index(name) for name in ("KWin's screenshot interface",
                                                  "screen copy", "portal's Screenshot")]
        self.assertEqual(paths, sorted(paths))

    def test_every_icon_size_is_there_and_scalable_too(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                rows = png_pixels(icon_path(size))
                self.assertEqual((len(rows[0]), len(rows)), (size, size))
        scalable = root_path("usr", "share", "icons", "hicolor", "scalable", "apps", "korvane.svg")
        with open(scalable) as file:
            self.assertIn("<svg", file.read())

    def test_the_32_pixel_icon_is_the_programs_own_picture(self):
        self.assertEqual(png_pixels(icon_path(32)), png_pixels(os.environ["KORVANE_ICON_PNG"]))

    def test_the_small_icons_are_crisp_in_the_pictures_colours(self):
        colours = {pixel for row in png_pixels(os.environ["KORVANE_ICON_PNG"]) for pixel in row}
        for size in CRISP_ICON_SIZES:
            with self.subTest(size=size):
                rows = png_pixels(icon_path(size))
                # No pixel blends two colours or is half transparent.
                self.assertLessEqual({pixel for row in rows for pixel in row}, colours)
                self.assert_outline_is_closed(rows)

    def assert_outline_is_closed(self, rows):
        """The monitor's black outline, found from its top edge, is a rectangle
        whose four sides are unbroken."""
        top = next(y for y, row in enumerate(rows) if BLACK in row)
        black = [x for x, pixel in enumerate(rows[top]) if pixel == BLACK]
        left, right = black[0], black[-1]
        self.assertEqual(black, list(range(left, right + 1)), "the top side is broken")
        bottom = next((y for y in range(top + 2, len(rows))
                       if rows[y][left:right + 1] == [BLACK] * (right - left + 1)), None)
        self.assertIsNotNone(bottom, "the bottom side is broken")
        for y in range(top, bottom + 1):
            self.assertEqual((rows[y][left], rows[y][right]), (BLACK, BLACK),
                             f"a side is broken in row {y}")

    def test_copyright_and_changelog_are_where_debian_looks(self):
        doc = root_path("usr", "share", "doc", "korvane")
        with open(os.path.join(doc, "copyright")) as file:
            copyright_text = file.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        with open(os.environ["KORVANE_LICENSE"]) as file:
            licence = file.read().strip()
        # The licence as the copyright file lays it out: every line
        # indented, an empty one as a lone dot.
        laid_out = "\n".join(f" {line}" if line else " ." for line in licence.splitlines())
        self.assertIn(f"License: Expat\n{laid_out}\n", copyright_text)
        self.assertTrue(os.path.exists(os.path.join(doc, "changelog.gz")))

    def test_the_changelog_and_the_appstream_data_name_one_release(self):
        with gzip.open(root_path("usr", "share", "doc", "korvane", "changelog.gz"), "rt") as file:
            changelog = file.read()
        version = re.match(r"korvane \(([^)]+)\)", changelog).group(1)
        released = re.search(r"^ -- .+?  (.+)$", changelog, re.MULTILINE).group(1)
        date = email.utils.parsedate_to_datetime(released).date().isoformat()
        with open(root_path("usr", "share", "metainfo", "example.korvane.Korvane.metainfo.xml")) as file:
            metainfo = file.read()
        self.assertIn(f'<release version="{version}" date="{date}">', metainfo)
        package_version = run(["dpkg-deb", "-f", os.environ["KORVANE_DEB"], "Version"]).stdout
        self.assertEqual(package_version.strip(), version)

    def test_dependencies_come_from_the_binary(self):
        depends = run(["dpkg-deb", "-f", os.environ["KORVANE_DEB"], "Depends"]).stdout
        names = {item.split()[0] for item in depends.split(",")}
        # Qt's core library by the name of the release it is built on: from
        # Debian 13 on, that of its 64-bit time.
        qt_core = "libqt6core6" if release() == "bookworm" else "libqt6core6t64"
        for library in ("libqt6widgets6", qt_core, "libjpeg62-turbo", "libxcb1", "libc6",
                        "qt6-qpa-plugins"):
            self.assertIn(library, names)
        recommends = run(["dpkg-deb", "-f", os.environ["KORVANE_DEB"], "Recommends"]).stdout
        recommended = [item.strip() for item in recommends.split(",")]
        self.assertIn("qt6-wayland", recommended)
        # Qt's own texts, the save dialog's among them, in the user's language.
        self.assertIn("qt6-translations-l10n", recommended)
        # The portal, and one of its backends, for the compositors that have
        # no screen copy of their own.
        self.assertIn("xdg-desktop-portal", recommended)
        backends = next(item for item in recommended if "xdg-desktop-portal-backend" in item)
        self.assertIn("xdg-desktop-portal-gnome", backends)


if __name__ == "__main__":
    unittest.main()
