"""BENCHMARKS.md: the measured figures, the targets they meet or miss, how they
were measured, and what was found. Every figure in its text comes from the
run it reports."""

import datetime
import statistics

from screen import PICTURES

MIB = 1 << 20


def _ms(value):
    return "n/a" if value is None else f"{value:.1f}" if value >= 10 else f"{value:.2f}"


def _mib(kib):
    return f"{kib / 1024:.1f}"


def _spread(values):
    """Median and range of a list of milliseconds, as text."""
    return (f"{_ms(statistics.median(values))} ({_ms(min(values))} to {_ms(max(values))})"
            if values else "n/a")


def _verdict(met):
    return "met" if met else "**missed**"


class SizeResult:
    """Everything measured at one screen size."""

    def __init__(self, picture, width, height, tools, stages, tjbench_ms, rounds):
        self.picture = picture
        self.width = width
        self.height = height
        self.tools = tools
        self.stages = stages  # korvane-bench's JSON
        self.tjbench_ms = tjbench_ms
        self.rounds = rounds

    @property
    def label(self):
        return f"{self.width}x{self.height}"

    @property
    def name(self):
        return f"{self.picture}, {self.label}"

    def tool(self, name):
        return next(t for t in self.tools if t.name == name)

    def stage(self, key):
        return self.stages["stages"][key]

    def screen_bytes(self):
        return self.width * self.height * 4

    def copy_gb_per_s(self):
        return self.screen_bytes() / (self.stage("copy")["median_ms"] / 1000) / 1e9

    def encode_ratio(self):
        return self.stages["encode_over_library"]

    def memory_budget_kib(self):
        return (self.screen_bytes() + self.tool("korvane-shot").file_bytes + 16 * MIB) / 1024

    def shot_peak_kib(self):
        return max(self.tool("korvane-shot").peak_kib)


def _machine_section(machine):
    return [
        "## Machine", "",
        f"- CPU: {machine['cpu']}, {machine['cores']} cores",
        f"- Memory: {machine['memory']}",
        f"- System: {machine['system']}; {machine['load']}",
        f"- Packages: {machine['packages']}", "",
    ]


def _by_picture(items):
    """The items (results, dialogs, trays) grouped by picture, in the order
    of PICTURES."""
    return [(kind, [item for item in items if item.picture == kind]) for kind in PICTURES
            if any(item.picture == kind for item in items)]


def _picture_heading(kind):
    return [f"### The {kind} picture", "", f"{PICTURES[kind][0].upper()}{PICTURES[kind][1:]}.",
            ""]


def _whole_process_tables(results):
    head = "| tool |" + "".join(f" {r.label} median ms | ratio to Korvane | peak RSS MiB |"
                                for r in results)
    lines = [head, "|---|" + "---|---|---|" * len(results)]
    for index, tool in enumerate(results[0].tools):
        row = f"| {tool.name} |"
        for result in results:
            own = result.tools[index]
            korvane = result.tool("korvane-shot")
            row += (f" {_ms(own.median_ms())} | {own.median_ms() / korvane.median_ms():.2f} |"
                    f" {_mib(max(own.peak_kib))} |")
        lines.append(row)
    lines.append("")
    for result in results:
        shot = result.tool("korvane-shot").median_ms()
        capture = result.stage("whole")["median_ms"]
        lines.append(f"- {result.label}: of korvane-shot's {_ms(shot)} ms, {_ms(capture)} ms is the "
                     f"capture itself (korvane-bench's whole capture in a running process); the "
                     f"other {_ms(shot - capture)} ms is the process starting and ending, and its "
                     f"first use of memory.")
    lines += ["", "Files:", ""]
    for index, tool in enumerate(results[0].tools):
        files = ", ".join(f"{r.label}: {r.tools[index].file_bytes} bytes" for r in results)
        lines.append(f"- {tool.name}: {files}; first file checked: {tool.check}")
    lines.append("")
    return lines


def _whole_process_section(results):
    lines = ["## Whole process: one capture saved as JPEG", "",
             f"Each tool started as a process of its own, {results[0].rounds} rounds at each "
             "size, the tools taking turns (each round starts with the next tool). Time from "
             "start to exit, as the benchmark's parent process sees it; peak RSS from the "
             "kernel's account of the finished process. The tools:", ""]
    lines += [f"- {tool.name}: {tool.note or 'this repository, bench/ShotMain.cpp'}"
              for tool in results[0].tools]
    lines.append("")
    for kind, group in _by_picture(results):
        lines += _picture_heading(kind) + _whole_process_tables(group)
    return lines


def _stage_tables(results):
    keys = list(results[0].stages["stages"].keys())
    head = "| stage |" + "".join(f" {r.label} min ms | median ms |" for r in results)
    lines = [head, "|---|" + "---|---|" * len(results)]
    for key in keys:
        row = f"| {results[0].stages['stages'][key]['title']} |"
        for result in results:
            stage = result.stage(key)
            row += f" {_ms(stage['min_ms'])} | {_ms(stage['median_ms'])} |"
        lines.append(row)
    row = "| encode (libjpeg-turbo's tjbench, same picture) |"
    for result in results:
        row += f" | {_ms(result.tjbench_ms)} |"
    lines += [row, ""]
    for result in results:
        encode = result.stage("encode")["median_ms"]
        against_tjbench = ("" if result.tjbench_ms is None
                           else f", {encode / result.tjbench_ms:.3f} x tjbench")
        lines.append(
            f"- {result.label}: encode {result.encode_ratio():.3f} x the library's direct call "
            "(median of the repetitions' ratios)"
            f"{against_tjbench}; screen copy {result.copy_gb_per_s():.2f} GB/s "
            f"({result.screen_bytes() / MIB:.1f} MiB of pixels); JPEG file "
            f"{result.stages['file_bytes']} bytes")
    lines.append("")
    return lines


def _stage_section(results):
    lines = ["## Korvane's stages (korvane-bench)", "",
             f"{results[0].stages['repetitions']} repetitions in one process at each size.", ""]
    for kind, group in _by_picture(results):
        lines += _picture_heading(kind) + _stage_tables(group)
    return lines


def _memory_section(results):
    lines = ["## Memory of one capture", "",
             "| picture | size | screen's pixels MiB | file MiB | budget (+ 16 MiB) | "
             "korvane-shot peak RSS | korvane-bench before / peak | |",
             "|---|---|---|---|---|---|---|---|"]
    for result in results:
        file_bytes = result.tool("korvane-shot").file_bytes
        lines.append(
            f"| {result.picture} | {result.label} | {result.screen_bytes() / MIB:.1f} | "
            f"{file_bytes / MIB:.2f} | {_mib(result.memory_budget_kib())} | "
            f"{_mib(result.shot_peak_kib())} | "
            f"{_mib(result.stages['rss_before_kib'])} / {_mib(result.stages['rss_peak_kib'])} | "
            f"{_verdict(result.shot_peak_kib() <= result.memory_budget_kib())} |")
    lines.append("")
    return lines


def _tray_section(trays):
    if not trays:
        return ["## The tray program", "", "Not measured in this run.", ""]
    counts = sorted(trays[0].after_kib)
    lines = ["## The tray program", "",
             "The tray program under trayer, captures by the hotkey, each saved through the "
             "save dialog; a new program for each picture and size. Resident memory (VmRSS) in "
             "MiB:", "",
             "| picture | size | after start |" + "".join(f" after {n} |" for n in counts),
             "|---|---|---|" + "---|" * len(counts)]
    for tray in trays:
        lines.append(f"| {tray.picture} | {tray.label} | {_mib(tray.start_kib)} |"
                     + "".join(f" {_mib(tray.after_kib[n])} |" for n in counts))
    lines.append("")
    for tray in trays:
        lines.append(f"- {tray.picture}, {tray.label}: from the "
                     f"{min(tray.settled_after, tray.captures)}th capture to the last: "
                     f"{tray.growth_kib() / 1024:+.2f} MiB, {tray.per_capture_kib():.1f} KiB a "
                     "capture.")
    lines.append("")
    return lines


def _encode_and_write_ms(result):
    return result.stage("encode")["median_ms"] + result.stage("write")["median_ms"]


def _felt_section(results, dialogs, trays):
    """The figures a user feels, on each picture, from the tables below."""
    if not dialogs:
        return []
    stages = {(r.picture, r.label): r for r in results}
    resident = {(t.picture, t.label): t for t in trays}
    lines = ["## What a user feels on X11", "",
             "From the tables below, on each picture: the tray program's own times with the "
             "hotkey (medians, with the range of the captures), the whole process against the "
             "fastest common peer, and the tray program's resident memory.", "",
             "| picture | size | Super+S to the pixels frozen ms | Super+S to the dialog ms | "
             "Return to the file ms | Return to the file / encode + write | korvane-shot / "
             "scrot (whole process) | tray program after start / after the last capture MiB |",
             "|---|---|---|---|---|---|---|---|"]
    for dialog in dialogs:
        result = stages[(dialog.picture, dialog.label)]
        back = statistics.median(dialog.return_ms)
        shot = result.tool("korvane-shot").median_ms() / result.tool("scrot").median_ms()
        tray = resident.get((dialog.picture, dialog.label))
        memory = (f"{_mib(tray.start_kib)} / {_mib(tray.after_kib[tray.captures])}" if tray
                  else "not measured at this size")
        lines.append(f"| {dialog.picture} | {dialog.label} | {_spread(dialog.frozen_ms)} | "
                     f"{_spread(dialog.dialog_ms)} | {_spread(dialog.return_ms)} | "
                     f"{back / _encode_and_write_ms(result):.2f} | {shot:.2f} | {memory} |")
    lines.append("")
    return lines


def _targets(results, trays, dialogs):
    rows = []
    for r in results:
        korvane = r.tool("korvane-shot").median_ms()
        scrot = r.tool("scrot").median_ms()
        others = [t for t in r.tools if t.name not in ("korvane-shot",)]
        rows.append((f"{r.name}: whole process <= 0.5 x scrot",
                     f"{korvane / scrot:.2f} x scrot", korvane <= 0.5 * scrot))
        fastest = min(others, key=lambda t: t.median_ms())
        rows.append((f"{r.name}: whole process below every peer",
                     f"fastest peer {fastest.name} {_ms(fastest.median_ms())} ms, Korvane "
                     f"{_ms(korvane)} ms", all(korvane < t.median_ms() for t in others)))
        rows.append((f"{r.name}: encode <= 1.05 x the library", f"{r.encode_ratio():.3f} x",
                     r.encode_ratio() <= 1.05))
        rows.append((f"{r.name}: peak memory of one capture <= pixels + file + 16 MiB",
                     f"{_mib(r.shot_peak_kib())} of {_mib(r.memory_budget_kib())} MiB",
                     r.shot_peak_kib() <= r.memory_budget_kib()))
        if (r.width, r.height) == (1920, 1080):
            copy = r.stage("copy")["median_ms"]
            rows.append((f"{r.name}: screen copy < 5 ms median", f"{_ms(copy)} ms", copy < 5))
    stages = {(r.picture, r.label): r for r in results}
    for dialog in dialogs:
        name = f"{dialog.picture}, {dialog.label}"
        korvane = dialog.summary(dialog.dialog_ms)
        back = dialog.summary(dialog.return_ms)
        closing = dialog.summary(dialog.closing_ms)
        save = _encode_and_write_ms(stages[(dialog.picture, dialog.label)])
        rows += [(f"{name}: Super+S to the dialog <= 100 ms median", f"{_ms(korvane['median'])} ms",
                  korvane["median"] <= 100),
                 (f"{name}: Super+S to the dialog <= 150 ms worst, first included",
                  f"{_ms(korvane['max'])} ms", korvane["max"] <= 150),
                 (f"{name}: Return to the file <= korvane-bench's encode + write + 5 ms (median)",
                  f"{_ms(back['median'])} of {_ms(save + 5)} ms", back["median"] <= save + 5),
                 (f"{name}: Return's own cost, Return to the dialog off the screen, <= 5 ms "
                  "(median)", f"{_ms(closing['median'])} ms", closing["median"] <= 5)]
    for tray in trays:
        rows.append((f"{tray.picture}, {tray.label}: tray program's RSS flat over "
                     f"{tray.captures} captures",
                     f"{tray.growth_kib() / 1024:+.2f} MiB from capture "
                     f"{min(tray.settled_after, tray.captures)} to {tray.captures} "
                     f"(flat: within {tray.flat_kib} KiB)", tray.is_flat()))
    lines = ["## Targets on X11", "", "| target | measured | |", "|---|---|---|"]
    lines += [f"| {name} | {figure} | {_verdict(met)} |" for name, figure, met in rows]
    lines.append("")
    return lines


def _dialog_tables(dialogs, results):
    lines = ["| size | captures | Korvane first | median | max | bare QFileDialog first | median "
             "| max | Korvane / bare (medians) |",
             "|---|---|---|---|---|---|---|---|---|"]
    for dialog in dialogs:
        korvane, bare = dialog.summary(dialog.dialog_ms), dialog.summary(dialog.bare_ms)
        lines.append(f"| {dialog.label} | {len(dialog.dialog_ms)} | {_ms(korvane['first'])} | "
                     f"{_ms(korvane['median'])} | {_ms(korvane['max'])} | {_ms(bare['first'])} | "
                     f"{_ms(bare['median'])} | {_ms(bare['max'])} | "
                     f"{korvane['median'] / bare['median']:.2f} |")
    lines += ["", "| size | Return to the dialog off the screen: median | max | Return to the "
              "file complete: median | max | the dialog off the screen to the file: median | "
              "encode + write (korvane-bench medians) | key press to the pixels frozen: median "
              "| min | max |",
              "|---|---|---|---|---|---|---|---|---|---|"]
    stages = {result.label: result for result in results}
    for dialog in dialogs:
        back = dialog.summary(dialog.return_ms)
        closing = dialog.summary(dialog.closing_ms)
        frozen = dialog.summary(dialog.frozen_ms)
        saving = dialog.summary([b - c for b, c in zip(dialog.return_ms, dialog.closing_ms)])
        lines.append(f"| {dialog.label} | {_ms(closing['median'])} | {_ms(closing['max'])} | "
                     f"{_ms(back['median'])} | {_ms(back['max'])} | {_ms(saving['median'])} | "
                     f"{_ms(_encode_and_write_ms(stages[dialog.label]))} | "
                     f"{_ms(frozen['median'])} | {_ms(frozen['min'])} | {_ms(frozen['max'])} |")
    lines += ["", "- Load average of the machine (1, 5, 15 minutes) while the dialogs were "
              "measured: " + "; ".join(f"{d.label}: {d.load_before} at the start, "
                                       f"{d.load_after} at the end" for d in dialogs), ""]
    return lines


def _dialog_section(dialogs, results):
    """The save dialog of the running tray program at each size and picture,
    beside a bare QFileDialog on the same server."""
    if not dialogs:
        return []
    lines = ["## The save dialog", "",
             "The tray program running under trayer, captures by Super+S, each dialog answered "
             "with Return; between two captures a bare QFileDialog (bench/BareDialogMain.cpp) "
             "is opened and closed in a process of its own on the same server. Times in ms, "
             "from the key press (for the bare dialog: its command) to the window's map "
             "on the server, as one client of the server sees both.", "",
             "Every row's figures were measured in one run, Korvane and the bare dialog "
             "taking turns, so that their ratio holds on a loaded machine where single "
             "figures move. After Return the dialog leaves the screen first; "
             "what follows, up to the finished file, is the encode and the write as the tray "
             "program runs them, on a picture it has not read yet, where korvane-bench "
             "encodes the same picture over and over, half the times just after the "
             "library's own encode has read it. "
             "*Pixels frozen*: a small window in the screen's corner changes colour as fast "
             "as the server draws it while a capture runs; the colour in the saved file "
             "tells when the screen was copied (a separate round of captures, so that this "
             "does not slow the ones timed above).", ""]
    for kind, group in _by_picture(dialogs):
        lines += _picture_heading(kind) + _dialog_tables(
            group, [r for r in results if r.picture == kind])
    return lines


def _wine_dialog_lines(wine):
    if wine is None:
        return []
    korvane, bare, pane = (wine.summary(v) for v in (wine.korvane_ms, wine.bare_ms, wine.pane_ms))
    lines = ["### Under Wine", "",
             "Korvane.exe under Wine on Xvfb at 1024x768 with trayer, a press on its tray icon "
             "to the dialog's map; beside it, in the same run and taking turns, "
             "bench/wine/DialogMain.cpp opens a bare `GetSaveFileNameA` (the dialog's flags "
             "without hook and template) and the same dialog as Korvane.exe opens it, with the "
             "picture pane's template and hook, through the program's own system but with no "
             "capture before it. Each is closed with Escape. Times in ms.", "",
             "| dialog | count | first | median | max | ratio to the bare dialog (medians) |",
             "|---|---|---|---|---|---|"]
    for name, figures in (("Korvane.exe: press on the icon, capture, dialog", korvane),
                          ("bare GetSaveFileNameA", bare),
                          ("with the picture pane's template and hook", pane)):
        lines.append(f"| {name} | {len(wine.bare_ms)} | {_ms(figures['first'])} | "
                     f"{_ms(figures['median'])} | {_ms(figures['max'])} | "
                     f"{figures['median'] / bare['median']:.2f} |")
    added = pane["median"] / bare["median"] - 1
    lines += ["", "| target | measured | |", "|---|---|---|",
              f"| the picture pane's template and hook add <= 20 % to the bare dialog (medians) "
              f"| {added * 100:+.0f} % | {_verdict(added <= 0.20)} |", "",
              f"- Load average while measured: {wine.load_before} at the start, "
              f"{wine.load_after} at the end.", ""]
    return lines


def _wayland_ways_table(result, peer="grim"):
    """The ways measured at one size; peer: the desktop's own tool, whose
    start to exit the frozen times are set against, if it ran."""
    tool = next((way for way in result.ways if way.name == peer), None)
    lines = [f"#### {result.label}", ""]
    if tool:
        lines += [f"| way | press ({peer}: start) to the pixels frozen, median (min to max) | "
                  f"press to the dialog on the screen ({peer}: start to exit), median (min to "
                  f"max) | frozen / {peer}'s start to exit |", "|---|---|---|---|"]
    else:
        lines += ["| way | press to the pixels frozen, median (min to max) | press to the dialog "
                  "on the screen, median (min to max) |", "|---|---|---|"]
    for way in result.ways:
        row = f"| {way.name}: {way.note} | {_spread(way.frozen_ms)} | {_spread(way.shown_ms)} |"
        if tool:
            row += (f" {way.median(way.frozen_ms) / tool.median(tool.shown_ms):.2f} |"
                    if way.frozen_ms else " |")
        lines.append(row)
    lines += ["", f"- {result.rounds} rounds, the ways taking turns; the clock's median paint "
              f"interval, the span a frozen moment is known within: {_ms(result.frame_ms)} ms; "
              f"load average {result.load_before} at the start, {result.load_after} at the end.",
              ""]
    return lines


def _wayland_targets(desktop, results, direct, portal):
    """Rows of the Wayland targets for one desktop: its direct way and its
    portal way against grim's own copy and the dialog's limit."""
    rows = []
    for result in results:
        grim = result.way("grim")
        copy = grim.median(grim.shown_ms)
        for name in (direct, portal):
            way = result.way(name)
            frozen, shown = way.median(way.frozen_ms), way.median(way.shown_ms)
            rows += [(f"{desktop} {result.label}, {name}: press to the pixels frozen <= 2 x "
                      "grim's start to exit (medians)", f"{_ms(frozen)} of {_ms(2 * copy)} ms",
                      frozen <= 2 * copy),
                     (f"{desktop} {result.label}, {name}: press to the dialog <= 100 ms median",
                      f"{_ms(shown)} ms", shown <= 100)]
    return rows


def _sway_section(results, machine):
    """Korvane on sway: its screen copy, its portal way and grim."""
    versions = machine["versions"]
    lines = ["### sway", "",
             f"Headless sway {versions['sway']} (wlroots' pixman renderer), the desktop's own "
             f"xdg-desktop-portal {versions['xdg-desktop-portal']} with "
             f"xdg-desktop-portal-wlr {versions['xdg-desktop-portal-wlr']} (whose screenshot "
             f"runs grim), grim {versions['grim']}. Three tray programs run on one desktop, each "
             "pressed through its own StatusNotifierItem's `Activate` and each saving with "
             "Return; grim runs as a process of its own. The relay "
             "(tests/desktops/wayland_relay.py) stands between a client and sway: one hides the "
             "screen copy's global, so that Korvane finds only the portal, as on a compositor "
             "without the protocol; one hides nothing, for the relay's own cost.", ""]
    for result in results:
        lines += _wayland_ways_table(result)
        direct = result.way("Korvane, screen copy")
        relayed = result.way("Korvane, screen copy, relayed")
        lines += [f"- The relay's own cost at {result.label}: press to the dialog "
                  f"{_ms(relayed.median(relayed.shown_ms) - direct.median(direct.shown_ms))} ms, "
                  f"press to frozen "
                  f"{_ms(relayed.median(relayed.frozen_ms) - direct.median(direct.frozen_ms))} ms "
                  "(medians, relayed less direct).", ""]
    return lines, _wayland_targets("sway", results, "Korvane, screen copy", "Korvane, portal")


def _measured(results):
    """The results of a desktop that came up; the lines that say why one did
    not."""
    lines = [f"- {result.label}: not measured: {result.missing}" for result in results
             if result.missing]
    return [result for result in results if not result.missing], lines + ([""] if lines else [])


def _plasma_section(results, machine):
    """Korvane on Plasma: KWin's screenshot where granted, the portal where
    not, and spectacle."""
    versions = machine["versions"]
    lines = ["### KDE Plasma", "",
             f"kwin_wayland {versions['kwin-wayland']} on its virtual output, plasmashell "
             f"{versions['plasma-workspace']} as the tray, the desktop's own xdg-desktop-portal "
             f"with xdg-desktop-portal-kde {versions['xdg-desktop-portal-kde']}, spectacle "
             f"{versions['kde-spectacle']}. Two tray programs run on one desktop: one installed "
             "with the package's desktop entry, which KWin grants its screenshot interface, and "
             "one run from another folder without an entry, which takes the picture through "
             "the Screenshot portal (KDE's backend writes a PNG into ~/Pictures, which the "
             "program reads and removes). Each is pressed through its own StatusNotifierItem's "
             "`Activate` and saves with Return; spectacle runs as a process of its own.", ""]
    measured, missing = _measured(results)
    lines += missing
    rows = []
    for result in measured:
        lines += _wayland_ways_table(result, "spectacle")
        for name in ("Korvane, KWin's screenshot", "Korvane, portal"):
            way = result.way(name)
            shown = way.median(way.shown_ms)
            rows.append((f"Plasma {result.label}, {name}: press to the dialog <= 150 ms median",
                         f"{_ms(shown)} ms", shown <= 150))
    return lines, rows + _floor_targets("plasma", measured)


def _gnome_section(results, machine):
    """Korvane on GNOME: the portal, its only way."""
    versions = machine["versions"]
    lines = ["### GNOME", "",
             f"gnome-shell {versions['gnome-shell']} headless on a virtual monitor, the "
             "AppIndicator extension as the tray, the desktop's own xdg-desktop-portal with "
             f"xdg-desktop-portal-gnome {versions['xdg-desktop-portal-gnome']}, screenshots "
             "allowed in the portal's store beforehand. The shell gives a program that is not "
             "one of its own the screen only through the portal, so that is the one way "
             "measured. The program is pressed through its StatusNotifierItem's `Activate` and "
             "saves with Return.", ""]
    measured, missing = _measured(results)
    lines += missing
    for result in measured:
        lines += _wayland_ways_table(result, None)
    return lines, _floor_targets("gnome", measured)


# The compositor's floor on each desktop that has one: the desktop's name
# in the report, the tray program's way set against the floor, the floor's
# way, and the most the first may take of the second (medians).
FLOORS = {"plasma": ("Plasma", "Korvane, KWin's screenshot", "KWin's own copy", 1.15),
          "gnome": ("GNOME", "Korvane, portal", "the bare portal", 1.2)}


def _floor_figures(name, results):
    """(size, the tray program's median from press to dialog, the floor's
    median, their ratio, the most allowed) for each measured result."""
    _desktop, korvane, floor, most = FLOORS[name]
    figures = []
    for result in results:
        own = result.way(korvane).median(result.way(korvane).shown_ms)
        bare = result.way(floor).median(result.way(floor).shown_ms)
        figures.append((result.label, own, bare, own / bare, most))
    return figures


def _floor_targets(name, results):
    desktop, korvane, floor, _most = FLOORS[name]
    return [(f"{desktop} {label}, {korvane}: press to the dialog <= {most} x {floor} (medians)",
             f"{ratio:.2f} x ({_ms(own)} of {_ms(most * bare)} ms)", ratio <= most)
            for label, own, bare, ratio, most in _floor_figures(name, results)]


def _floor_section(wayland):
    """The tray program against the compositor's floor on each desktop that
    has one, from the ways tables above."""
    names = [name for name in FLOORS if name in wayland]
    if not names:
        return []
    lines = ["### Against the compositor's floor", "",
             "The tray program's press to its dialog on the screen against the least the "
             "desktop itself takes to hand a program the picture, both measured in the run "
             "above, taking turns: on Plasma KWin's own copy of the output to its last byte "
             "(bench/KWinCopyMain.cpp, granted by its own desktop entry), on GNOME the bare "
             "Screenshot portal up to its PNG file read (bench/PortalCopyMain.cpp). Medians in "
             "ms.", "",
             "| desktop | size | Korvane: press to the dialog | floor | floor's time | "
             "Korvane / floor | at most | |", "|---|---|---|---|---|---|---|---|"]
    for name in names:
        desktop, korvane, floor, _most = FLOORS[name]
        measured, _missing = _measured(wayland[name])
        for label, own, bare, ratio, most in _floor_figures(name, measured):
            lines.append(f"| {desktop} ({korvane}) | {label} | {_ms(own)} | {floor} | "
                         f"{_ms(bare)} | {ratio:.2f} | {most} | {_verdict(ratio <= most)} |")
    lines.append("")
    return lines


# The report section of each Wayland desktop scripts/bench measures, by its
# name there; each gives its lines and its target rows.
WAYLAND_SECTIONS = {"sway": _sway_section, "plasma": _plasma_section, "gnome": _gnome_section}


def _wayland_section(wayland, machine):
    lines = ["## Wayland", "",
             "On each desktop the tray program takes the picture through the compositor's own "
             "copy where granted, else through the Screenshot portal; both are measured, side "
             "by side, against the desktop's own screenshot tool where it runs headless. "
             "`ext-image-copy-capture-v1`, the newer screen copy protocol, is in neither this "
             f"system's wayland-protocols ({machine['wayland-protocols']}) nor sway "
             f"{machine['versions']['sway']}, so Korvane does not speak it and it is not "
             "measured.", ""]
    if not wayland:
        return lines + ["Not measured in this run.", ""]
    rows = []
    for name, results in wayland.items():
        section, targets = WAYLAND_SECTIONS[name](results, machine)
        lines += section
        rows += targets
    lines += _floor_section(wayland)
    lines += ["### Targets on Wayland", "", "| target | measured | |", "|---|---|---|"]
    lines += [f"| {name} | {figure} | {_verdict(met)} |" for name, figure, met in rows]
    lines.append("")
    return lines


# How far the resident set after MEMORY_AFTER captures may be from that
# after start.
MEMORY_AFTER = 10
MEMORY_MOST_KIB = 8 * 1024
WAYLAND_SESSIONS = {"sway": "sway", "plasma": "Plasma", "gnome": "GNOME"}


def _memory_rows(trays, wayland):
    """(session, program, size, resident KiB by captures taken, 0 the
    start) of every tray program measured."""
    rows = [("X11", f"Korvane, {tray.picture} picture", tray.label,
             {0: tray.start_kib, **tray.after_kib}) for tray in trays]
    for name, results in wayland.items():
        for result in _measured(results)[0]:
            rows += [(WAYLAND_SESSIONS[name], way.name, result.label, way.resident_kib)
                     for way in result.ways if getattr(way, "resident_kib", None)]
    return rows


def _resident_section(trays, wayland):
    """The tray program's resident set after start, after one capture and
    after MEMORY_AFTER, on every session measured."""
    rows = _memory_rows(trays, wayland or {})
    if not rows:
        return []
    lines = ["## Resident memory after captures, on every session", "",
             "The tray program's resident set (VmRSS, once it stops moving) after its start, "
             f"after its first capture and after its {MEMORY_AFTER}th, each capture saved "
             "through the save dialog: on X11 from the tray program's table, on Wayland from "
             "the rounds of the tables above (where several tray programs share a desktop, "
             f"each is read on its own). MiB; target: within {MEMORY_MOST_KIB // 1024} MiB of "
             f"the start after {MEMORY_AFTER} captures.", "",
             f"| session | program | size | after start | after 1 | after {MEMORY_AFTER} | "
             f"after {MEMORY_AFTER} less start | |", "|---|---|---|---|---|---|---|---|"]
    for session, program, label, resident in rows:
        after = resident.get(MEMORY_AFTER)
        grown = None if after is None else after - resident[0]
        lines.append(
            f"| {session} | {program} | {label} | {_mib(resident[0])} | "
            f"{_mib(resident[1]) if 1 in resident else 'n/a'} | "
            f"{'n/a' if after is None else _mib(after)} | "
            f"{'n/a' if grown is None else f'{grown / 1024:+.1f}'} | "
            f"{'not measured' if grown is None else _verdict(grown <= MEMORY_MOST_KIB)} |")
    lines.append("")
    return lines


def write(path, machine, results, trays, method, findings, dialogs=(), wine=None, wayland=None):
    lines = ["# Benchmarks", "",
             f"Measured by `make bench` ({datetime.date.today().isoformat()}), which runs "
             "scripts/bench on build/linux (`scripts/bench --help` for its settings). The figures "
             "and every sentence that gives one are rewritten by every run; the findings at the "
             "end are kept in bench/findings.md.", ""]
    lines += _machine_section(machine)
    lines += _felt_section(results, dialogs, trays)
    lines += _targets(results, trays, dialogs)
    lines += _whole_process_section(results)
    lines += _stage_section(results)
    lines += _memory_section(results)
    lines += _tray_section(trays)
    lines += _dialog_section(dialogs, results)
    lines += _wine_dialog_lines(wine)
    lines += _wayland_section(wayland or {}, machine)
    lines += _resident_section(trays, wayland)
    lines += [method.strip(), "", findings.strip(), ""]
    text = "\n".join(lines)
    with open(path, "w") as out:
        out.write(text)
    return text
