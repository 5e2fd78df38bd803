"""The configure step as a packager meets it: the source (KORVANE_SOURCE)
configured by CMake (KORVANE_CMAKE) in folders of the test's own under
KORVANE_WORK, with some of what the build looks for made absent."""

import os
import shutil
import subprocess
import unittest

# What the configure step is given to make something absent, and the
# message that names what is missing and its Debian packages.
MISSING = (
    (["-DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON"], {},
     "The build needs JPEG, which is not installed: install the Debian package libjpeg-dev"),
    (["-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON"], {},
     "The build needs Qt6, which is not installed: install the Debian package qt6-base-dev"),
    (["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"], {},
     "The build needs GTest, which is not installed: install the Debian package libgtest-dev"),
    (["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DKORVANE_UNIT_TESTS_ONLY=ON"], {},
     "The build needs GTest, which is not installed: install the Debian package libgtest-dev"),
    (["-DCMAKE_DISABLE_FIND_PACKAGE_PlasmaWaylandProtocols=ON"], {},
     "The build needs PlasmaWaylandProtocols, which is not installed: install the Debian "
     "package plasma-wayland-protocols"),
    # pkg-config finds no module at all: the first asked for is named.
    (["-DBUILD_TESTING=OFF"], {"PKG_CONFIG_LIBDIR": "{work}/no-modules", "PKG_CONFIG_PATH": ""},
     "The build needs gio-2.0, which is not installed: install the Debian package "
     "libglib2.0-dev"),
)

def configure(name, *options, env=None):
    folder = os.path.join(os.environ["KORVANE_WORK"], name)
    shutil.rmtree(folder, ignore_errors=True)
    result = subprocess.run([os.environ["KORVANE_CMAKE"], "-S", os.environ["KORVANE_SOURCE"],
                             "-B", folder, *options],
                            capture_output=True, text=True, timeout=240,
                            env=dict(os.environ, **(env or {})))
    return folder, result


class ConfigureStepTest(unittest.TestCase):
    def test_without_the_tests_neither_googletest_nor_clang_is_asked_for(self):
        folder, result = configure("without-tests", "-DBUILD_TESTING=OFF",
                                   "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.path.join(folder, "CMakeCache.txt")) as file:
            entries = {line.split(":")[0] for line in file
                       if line[:1].isalpha() and ":" in line}
        # Every lookup leaves an entry in the cache, found or not.
        asked = {entry for entry in entries
                 if "CLANG" in entry.upper() or entry.upper().startswith("GTEST")}
        self.assertEqual(asked, set())
        self.assertIn("JPEG_LIBRARY_RELEASE", entries)

    def test_what_is_missing_is_named_with_its_debian_packages(self):
        work = os.environ["KORVANE_WORK"]
        os.makedirs(os.path.join(work, "no-modules"), exist_ok=True)
        for number, (options, env, expected) in enumerate(MISSING):
            with self.subTest(options=options, env=env):
                env = {name: value.format(work=work) for name, value in env.items()}
                _, result = configure(f"missing-{number}", *options, env=env)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(expected, " ".join(result.stderr.split()))


if __name__ == "__main__":
    unittest.main()
