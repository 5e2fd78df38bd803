"""Drives Korvane on private desktops of the desktops library, as a user would."""
