"""Drives Korvane on a private virtual X display, as a user would."""
