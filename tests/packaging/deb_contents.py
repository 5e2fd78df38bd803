"""What the Debian package holds, unpacked into a root folder of its own
(the folder is KORVANE_DEB_ROOT, the package KORVANE_DEB): the files a
desktop needs, each accepted by its own validator."""

import os
import re
import struct
import subprocess
import unittest
import zlib

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def root_path(*parts):
    return os.path.join(os.environ["KORVANE_DEB_ROOT"], *parts)


def png_pixels(path):
    """Width, height and the set of RGBA values of an 8-bit RGBA PNG with
    unfiltered rows, as the icon generator writes them."""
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
    stride = 1 + 4 * width
    colours = set()
    for row in range(height):
        line = raw[row * stride:(row + 1) * stride]
        assert line[0] == 0, f"{path} row {row} is filtered"
        colours.update(line[1 + 4 * x:5 + 4 * x] for x in range(width))
    return width, height, colours


def run(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60)


class DebContentsTest(unittest.TestCase):
    def test_the_desktop_entry_is_valid_and_quiet_at_start(self):
        entry = root_path("usr", "share", "applications", "korvane.desktop")
        result = run(["desktop-file-validate", entry])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(entry) as file:
            lines = file.read().splitlines()
        self.assertIn("Exec=korvane", lines)
        self.assertIn("StartupNotify=false", lines)
        self.assertTrue(any(line.startswith("Keywords=") for line in lines))
        # Korvane starts when the user starts it, not with the session.
        self.assertFalse(os.path.exists(root_path("etc", "xdg", "autostart")))

    def test_the_appstream_data_is_valid_and_names_the_entry(self):
        folder = root_path("usr", "share", "metainfo")
        names = os.listdir(folder)
        self.assertEqual(len(names), 1)
        result = run(["appstreamcli", "validate", "--no-net", os.path.join(folder, names[0])])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.path.join(folder, names[0])) as file:
            self.assertIn('<launchable type="desktop-id">korvane.desktop</launchable>', file.read())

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

    def test_every_icon_size_is_the_picture_with_its_own_colours(self):
        _, _, picture_colours = png_pixels(
            root_path("usr", "share", "icons", "hicolor", "32x32", "apps", "korvane.png"))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = root_path("usr", "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                 "korvane.png")
                width, height, colours = png_pixels(path)
                self.assertEqual((width, height), (size, size))
                # Scaled without blending: no colour the picture does not have.
                self.assertLessEqual(colours, picture_colours)
                if size >= 32:
                    self.assertEqual(colours, picture_colours)

    def test_copyright_and_changelog_are_where_debian_looks(self):
        doc = root_path("usr", "share", "doc", "korvane")
        with open(os.path.join(doc, "copyright")) as file:
            copyright_text = file.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Permission is hereby granted", copyright_text)
        self.assertTrue(os.path.exists(os.path.join(doc, "changelog.gz")))

    def test_dependencies_come_from_the_binary(self):
        depends = run(["dpkg-deb", "-f", os.environ["KORVANE_DEB"], "Depends"]).stdout
        names = {item.split()[0] for item in depends.split(",")}
        for library in ("libqt6widgets6", "libjpeg62-turbo", "libxcb1", "libc6",
                        "qt6-qpa-plugins"):
            self.assertIn(library, names)
        recommends = run(["dpkg-deb", "-f", os.environ["KORVANE_DEB"], "Recommends"]).stdout
        self.assertIn("qt6-wayland", {item.split()[0] for item in recommends.split(",")})


if __name__ == "__main__":
    unittest.main()
