"""Prints, as one JSON list, the shown windows of the programs of a name
that the accessibility bus knows, each with its title, its role and the
texts of everything in it, in order: the names of its labels, buttons and
menu entries and the contents of its text fields. Run on a desktop, on
Debian's Python with its accessibility bindings; see accessibility.py."""

import json
import sys

import pyatspi

# Long enough for a busy program to answer, short enough that one that
# hangs does not hold the test past its waits.
_TIMEOUT_MS = 5000


def texts(node):
    found = []
    name = node.name
    if name:
        found.append(name)
    try:
        text = node.queryText()
        content = text.getText(0, text.characterCount)
        if content and content != name:
            found.append(content)
    except NotImplementedError:
        pass  # no text of its own
    for child in node:
        if child is not None:
            found += texts(child)
    return found


def main():
    app_name = sys.argv[1]
    pyatspi.setTimeout(_TIMEOUT_MS, _TIMEOUT_MS)
    windows = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue
        for window in app:
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                windows.append({"title": window.name, "role": window.getRoleName(),
                                "texts": texts(window)})
    print(json.dumps(windows))


if __name__ == "__main__":
    main()
