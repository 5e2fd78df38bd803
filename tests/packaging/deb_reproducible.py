"""The binary package (KORVANE_DEB) is made again from the same build, in
the source tree dpkg-buildpackage built it in (KORVANE_DEB_TREE), later,
under umask 002 and into a folder of its own: the archives it holds are the
same files."""

import os
import subprocess
import tempfile
import unittest


def run(*command):
    return subprocess.run(command, capture_output=True, check=True, timeout=60).stdout


def members(deb):
    """The package's ar members, name to content."""
    return {name: run("ar", "p", deb, name) for name in run("ar", "t", deb).decode().split()}


def listing(deb):
    """The package's control fields and its files with their modes, owners and times."""
    return run("dpkg-deb", "-f", deb).decode() + run("dpkg-deb", "-c", deb).decode()


class DebReproducibleTest(unittest.TestCase):
    def test_a_second_package_under_another_umask_holds_the_same_archives(self):
        first = os.environ["KORVANE_DEB"]
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["sh", "-c", 'umask 002 && exec "$@"', "sh", "debian/rules", "binary"],
                           cwd=os.environ["KORVANE_DEB_TREE"], check=True, capture_output=True,
                           timeout=240, env=dict(os.environ, KORVANE_DEB_FOLDER=folder))
            second = os.path.join(folder, os.path.basename(first))
            expected, made = members(first), members(second)
            self.assertEqual(list(made), list(expected))
            for name in expected:
                with self.subTest(member=name):
                    if made[name] != expected[name]:
                        self.assertEqual(listing(second), listing(first))
                        self.fail(f"{name} differs, its listing does not")


if __name__ == "__main__":
    unittest.main()
