"""Makes the Wine prefix that every scenario copies."""

import sys

import harness

if __name__ == "__main__":
    harness.make_template_prefix(sys.argv[1])
