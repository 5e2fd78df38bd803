"""The configure step as a packager meets it: the source (KORVANE_SOURCE)
configured by CMake (KORVANE_CMAKE) in folders of the test's own under
KORVANE_WORK, with some of what the build looks for made absent."""

import os
import shutil
import subprocess
import unittest

# A package made absent, what else the configure step is given, and the
# Debian package its message names.
MISSING_PACKAGES = (
    ("JPEG", [], "libjpeg-dev"),
    ("Qt6", [], "qt6-base-dev"),
    ("GTest", [], "libgtest-dev"),
    ("GTest", ["-DKORVANE_UNIT_TESTS_ONLY=ON"], "libgtest-dev"),
    ("PlasmaWaylandProtocols", [], "plasma-wayland-protocols"),
)


def configure(name, *options):
    folder = os.path.join(os.environ["KORVANE_WORK"], name)
    shutil.rmtree(folder, ignore_errors=True)
    result = subprocess.run([os.environ["KORVANE_CMAKE"], "-S", os.environ["KORVANE_SOURCE"],
                             "-B", folder, *options],
                            capture_output=True, text=True, timeout=240)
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

    def test_a_missing_package_is_named_by_its_debian_package(self):
        for package, options, debian_package in MISSING_PACKAGES:
            with self.subTest(package=package, options=options):
                _, result = configure(f"without-{package}",
                                      f"-DCMAKE_DISABLE_FIND_PACKAGE_{package}=ON", *options)
                self.assertNotEqual(result.returncode, 0)
                message = " ".join(result.stderr.split())
                self.assertIn(f"The build needs {package}, which is not installed: install the "
                              f"Debian package {debian_package}", message)


if __name__ == "__main__":
    unittest.main()
