"""BENCHMARKS.md: the measured figures, the targets they meet or miss, how they
were measured, and what was found."""

import datetime

MIB = 1 << 20


def _ms(value):
    return "n/a" if value is None else f"{value:.1f}" if value >= 10 else f"{value:.2f}"


def _mib(kib):
    return f"{kib / 1024:.1f}"


def _verdict(met):
    return "met" if met else "**missed**"


class SizeResult:
    """Everything measured at one screen size."""

    def __init__(self, width, height, tools, stages, tjbench_ms, rounds):
        self.width = width
        self.height = height
        self.tools = tools
        self.stages = stages  # korvane-bench's JSON
        self.tjbench_ms = tjbench_ms
        self.rounds = rounds

    @property
    def label(self):
        return f"{self.width}x{self.height}"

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


def _whole_process_section(results):
    head = "| tool |" + "".join(f" {r.label} median ms | ratio to Korvane | peak RSS MiB |"
                                for r in results)
    lines = ["## Whole process: one capture saved as JPEG", "",
             f"Each tool started as a process of its own, {results[0].rounds} rounds at each "
             "size, the tools taking turns (each round starts with the next tool). Time from "
             "start to exit, as the benchmark's parent process sees it; peak RSS from the "
             "kernel's account of the finished process.", "",
             head, "|---|" + "---|---|---|" * len(results)]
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
    lines += ["", "Tools and files:", ""]
    for tool in results[0].tools:
        files = ", ".join(f"{r.label}: {r.tools[results[0].tools.index(tool)].file_bytes} bytes"
                          for r in results)
        lines.append(f"- {tool.name}: {tool.note or 'this repository, bench/ShotMain.cpp'}; "
                     f"{files}; first file checked: {tool.check}")
    lines.append("")
    return lines


def _stage_section(results):
    keys = list(results[0].stages["stages"].keys())
    head = "| stage |" + "".join(f" {r.label} min ms | median ms |" for r in results)
    lines = ["## Korvane's stages (korvane-bench)", "",
             f"{results[0].stages['repetitions']} repetitions in one process at each size.", "",
             head, "|---|" + "---|---|" * len(results)]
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


def _memory_section(results):
    lines = ["## Memory of one capture", "",
             "| size | screen's pixels MiB | file MiB | budget (+ 16 MiB) | korvane-shot peak RSS "
             "| korvane-bench before / peak | |", "|---|---|---|---|---|---|---|"]
    for result in results:
        file_bytes = result.tool("korvane-shot").file_bytes
        lines.append(
            f"| {result.label} | {result.screen_bytes() / MIB:.1f} | {file_bytes / MIB:.2f} | "
            f"{_mib(result.memory_budget_kib())} | {_mib(result.shot_peak_kib())} | "
            f"{_mib(result.stages['rss_before_kib'])} / {_mib(result.stages['rss_peak_kib'])} | "
            f"{_verdict(result.shot_peak_kib() <= result.memory_budget_kib())} |")
    lines.append("")
    return lines


def _tray_section(tray):
    if tray is None:
        return ["## The tray program", "", "Not measured in this run.", ""]
    counts = sorted(tray.after_kib)
    return ["## The tray program", "",
            f"The tray program under trayer at {tray.label}, captures by the hotkey, each "
            "saved through the save dialog. Resident memory (VmRSS) in MiB:", "",
            "| after start |" + "".join(f" after {n} |" for n in counts),
            "|---|" + "---|" * len(counts),
            f"| {_mib(tray.start_kib)} |" + "".join(f" {_mib(tray.after_kib[n])} |" for n in counts),
            "", f"From the {min(tray.settled_after, tray.captures)}th capture to the last: "
            f"{tray.growth_kib() / 1024:+.2f} MiB, {tray.per_capture_kib():.1f} KiB a capture.",
            ""]


def _targets(results, tray):
    rows = []
    for r in results:
        korvane = r.tool("korvane-shot").median_ms()
        scrot = r.tool("scrot").median_ms()
        others = [t for t in r.tools if t.name not in ("korvane-shot",)]
        rows.append((f"{r.label}: whole process <= 0.5 x scrot",
                     f"{korvane / scrot:.2f} x scrot", korvane <= 0.5 * scrot))
        fastest = min(others, key=lambda t: t.median_ms())
        rows.append((f"{r.label}: whole process below every peer",
                     f"fastest peer {fastest.name} {_ms(fastest.median_ms())} ms, Korvane "
                     f"{_ms(korvane)} ms", all(korvane < t.median_ms() for t in others)))
        rows.append((f"{r.label}: encode <= 1.05 x the library", f"{r.encode_ratio():.3f} x",
                     r.encode_ratio() <= 1.05))
        rows.append((f"{r.label}: peak memory of one capture <= pixels + file + 16 MiB",
                     f"{_mib(r.shot_peak_kib())} of {_mib(r.memory_budget_kib())} MiB",
                     r.shot_peak_kib() <= r.memory_budget_kib()))
    small = next((r for r in results if (r.width, r.height) == (1920, 1080)), None)
    if small:
        copy = small.stage("copy")["median_ms"]
        rows.append(("1920x1080: screen copy < 5 ms median", f"{_ms(copy)} ms", copy < 5))
    if tray:
        rows.append((f"tray program: RSS flat over {tray.captures} captures",
                     f"{tray.growth_kib() / 1024:+.2f} MiB from capture "
                     f"{min(tray.settled_after, tray.captures)} to {tray.captures} "
                     f"(flat: within {tray.flat_kib} KiB)", tray.is_flat()))
    lines = ["## Targets", "", "| target | measured | |", "|---|---|---|"]
    lines += [f"| {name} | {figure} | {_verdict(met)} |" for name, figure, met in rows]
    lines.append("")
    return lines


def _dialog_section(dialogs, results):
    """The save dialog of the running tray program at each size, beside a bare
    QFileDialog on the same server, with the targets it is held to."""
    if not dialogs:
        return []
    lines = ["## The save dialog", "",
             "The tray program running under trayer, captures by Super+S, each dialog answered "
             "with Return; between two captures a bare QFileDialog (bench/BareDialogMain.cpp) "
             "is opened and closed in a process of its own on the same server. Times in ms, "
             "from the key press (for the bare dialog: its command) to the window's map "
             "on the server, as one client of the server sees both.", "",
             "| size | captures | Korvane first | median | max | bare QFileDialog first | median "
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
        result = stages[dialog.label]
        save = result.stage("encode")["median_ms"] + result.stage("write")["median_ms"]
        saving = dialog.summary([b - c for b, c in zip(dialog.return_ms, dialog.closing_ms)])
        lines.append(f"| {dialog.label} | {_ms(closing['median'])} | {_ms(closing['max'])} | "
                     f"{_ms(back['median'])} | {_ms(back['max'])} | {_ms(saving['median'])} | "
                     f"{_ms(save)} | {_ms(frozen['median'])} | "
                     f"{_ms(frozen['min'])} | {_ms(frozen['max'])} |")
    lines += ["", "| target | measured | |", "|---|---|---|"]
    for dialog in dialogs:
        korvane = dialog.summary(dialog.dialog_ms)
        back = dialog.summary(dialog.return_ms)
        result = stages[dialog.label]
        save = result.stage("encode")["median_ms"] + result.stage("write")["median_ms"]
        lines.append(f"| {dialog.label}: Super+S to the dialog <= 100 ms median | "
                     f"{_ms(korvane['median'])} ms | {_verdict(korvane['median'] <= 100)} |")
        lines.append(f"| {dialog.label}: Super+S to the dialog <= 150 ms worst, first included | "
                     f"{_ms(korvane['max'])} ms | {_verdict(korvane['max'] <= 150)} |")
        closing = dialog.summary(dialog.closing_ms)
        lines.append(f"| {dialog.label}: Return to the file <= korvane-bench's encode + write "
                     f"+ 5 ms (median) | {_ms(back['median'])} of {_ms(save + 5)} ms | "
                     f"{_verdict(back['median'] <= save + 5)} |")
        lines.append(f"| {dialog.label}: Return's own cost, Return to the dialog off the "
                     f"screen, <= 5 ms (median) | {_ms(closing['median'])} ms | "
                     f"{_verdict(closing['median'] <= 5)} |")
    lines += ["", "- Load average of the machine (1, 5, 15 minutes) while the dialogs were "
              "measured: " + "; ".join(f"{d.label}: {d.load_before} at the start, "
                                       f"{d.load_after} at the end" for d in dialogs), ""]
    lines += ["Every row's figures were measured in one run, Korvane and the bare dialog "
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


def write(path, machine, results, tray, method, findings, dialogs=(), wine=None):
    lines = ["# Benchmarks", "",
             f"Measured by `make bench` ({datetime.date.today().isoformat()}), which runs "
             "scripts/bench on build/linux (`scripts/bench --help` for its settings). The figures "
             "are rewritten by every run; the findings at the end are kept in bench/findings.md.",
             ""]
    lines += _machine_section(machine)
    lines += _targets(results, tray)
    lines += _whole_process_section(results)
    lines += _stage_section(results)
    lines += _memory_section(results)
    lines += _tray_section(tray)
    lines += _dialog_section(dialogs, results)
    lines += _wine_dialog_lines(wine)
    lines += [method.strip(), "", findings.strip(), ""]
    text = "\n".join(lines)
    with open(path, "w") as out:
        out.write(text)
    return text
