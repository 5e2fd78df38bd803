"""korvane's command line: --help and --version answer and end without a
second tray copy; anything else is refused in one line with exit code 2."""

import subprocess
import unittest

from harness.korvane import program_path
from harness.testcase import KorvaneTestCase


class CommandLineTest(KorvaneTestCase):
    def run_korvane(self, *arguments):
        # Beside a running copy, a second tray copy would report the taken
        # hotkey and stay; the answer must come without it.
        return subprocess.run([program_path(), *arguments], env=self.desktop.environment(),
                              capture_output=True, text=True, timeout=30)

    def test_help_and_version_print_and_end_with_success(self):
        for option, first_line in (("--help", "Usage: korvane [--help | --version]"),
                                   ("--version", "korvane 0.1.0")):
            with self.subTest(option=option):
                result = self.run_korvane(option)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout.splitlines()[0], first_line)
                self.assertEqual(result.stderr, "")
        self.assertEqual(self.korvane.windows(), [])

    def test_unknown_options_and_arguments_are_refused_in_one_line(self):
        for argument in ("--bogus", "picture.jpg"):
            with self.subTest(argument=argument):
                result = self.run_korvane(argument)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn(argument, result.stderr)
        self.assertEqual(self.korvane.windows(), [])


if __name__ == "__main__":
    unittest.main()
