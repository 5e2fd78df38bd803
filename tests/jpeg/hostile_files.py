"""The hostile files that the end-to-end tests of both programs put before
the save dialog, in the order the dialog lists them, each with the caption
its picture pane shows: no two in a row alike, so that every caption shows
that the pane has caught up with the selection. The crafted ones are written
by jpeg_fixtures; the large ones are holes behind a few bytes, which take no
room on the disk."""

import os
import shutil

FILES = (
    ("1 picture.jpg", " (64x48)"),
    ("2 scans.jpg", "Picture:"),  # the first scan 20,000 times, over 7680 x 7680
    ("3 huge.jpg", " (64x48)"),  # the picture, then 1.5 GiB of nothing
    ("4 sparse.jpg", "Picture:"),  # a start marker, then a tebibyte of nothing
    ("5 picture.jpg", " (64x48)"),
    ("6 claims.jpg", "Picture:"),  # a header claiming 32768 x 32769, past the work bound
    ("7 picture.jpg", " (64x48)"),
    # 195 refinements of every block's last coefficient over 7800 x 7800, in
    # 240 kB: half a minute of work for a decoder without a bound on it
    ("8 refinements.jpg", "Picture:"),
    ("9 largest.jpg", " (10920x10920)"),  # the largest header within the work bound
)
CRAFTED = {"baseline.jpg": "1 picture.jpg",
           "scan-repeated-20000-times-7680x7680.jpg": "2 scans.jpg",
           "claims-32768x32769.jpg": "6 claims.jpg",
           "scan-refining-the-last-coefficient-195-times-7800x7800.jpg": "8 refinements.jpg",
           "claims-10920x10920.jpg": "9 largest.jpg"}
COPIES = {"5 picture.jpg": "1 picture.jpg", "7 picture.jpg": "1 picture.jpg"}


def make(folder, write_crafted):
    """Makes the files in folder; write_crafted(names) runs jpeg_fixtures to
    write the crafted files of those names there."""
    write_crafted(list(CRAFTED))
    for made, name in CRAFTED.items():
        os.rename(os.path.join(folder, made), os.path.join(folder, name))
    for copy, original in COPIES.items():
        shutil.copyfile(os.path.join(folder, original), os.path.join(folder, copy))
    with open(os.path.join(folder, "1 picture.jpg"), "rb") as picture:
        start = picture.read()[:-2]  # no end marker: more data could follow
    for name, content, size in (("3 huge.jpg", start, 1536 << 20),
                                ("4 sparse.jpg", b"\xff\xd8", 1 << 40)):
        with open(os.path.join(folder, name), "wb") as file:
            file.write(content)
            file.truncate(size)
