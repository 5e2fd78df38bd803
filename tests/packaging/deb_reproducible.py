"""The Debian package (KORVANE_DEB) is made again, later and under umask 002,
from the same build (KORVANE_BUILD): the archives it holds are the same files.
(The modes CPack gives those archives themselves follow the umask, which the
package steps therefore set to 022.)"""

import os
import subprocess
import tempfile
import unittest


def run(*command, input=None):
    return subprocess.run(command, input=input, capture_output=True, check=True,
                          timeout=60).stdout


def members(deb):
    """The package's ar members, name to content."""
    return {name: run("ar", "p", deb, name) for name in run("ar", "t", deb).decode().split()}


class DebReproducibleTest(unittest.TestCase):
    def test_a_second_package_under_another_umask_holds_the_same_archives(self):
        first = os.environ["KORVANE_DEB"]
        with tempfile.TemporaryDirectory() as folder:
            # The package stays in a folder of its own: the post-build step
            # that copies it to the package folder is left out.
            subprocess.run(["sh", "-c", 'umask 002 && exec "$@"', "sh",
                            os.environ["KORVANE_CPACK"], "--config", "CPackConfig.cmake",
                            "-B", folder, "-D", "CPACK_POST_BUILD_SCRIPTS="],
                           cwd=os.environ["KORVANE_BUILD"], check=True, capture_output=True,
                           timeout=240)
            second = os.path.join(folder, os.path.basename(first))
            expected, made = members(first), members(second)
            self.assertEqual(list(made), list(expected))
            for name in expected:
                with self.subTest(member=name):
                    if made[name] != expected[name]:
                        self.assertEqual(run("tar", "tvzf", "-", input=made[name]),
                                         run("tar", "tvzf", "-", input=expected[name]))
                        self.fail(f"{name} differs, its listing does not")


if __name__ == "__main__":
    unittest.main()
