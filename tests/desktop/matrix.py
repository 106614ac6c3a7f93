#!/usr/bin/env python3
"""Turns the desktop test's consoles into the session x action matrix of docs/desktops.md.

    matrix.py DESKTOPS_MD README_MD COMMITTED_MD SESSION=CONSOLE_LOG...

Each SESSION=CONSOLE_LOG is one boot of the guest through SESSION (a session booted twice is named
twice). Writes the new DESKTOPS_MD and the same table into README_MD, between the matrix markers, with
a line under it saying how many boots each session took and why a second one was needed; columns of
sessions not run keep their committed cells (COMMITTED_MD: the file as committed). A cell is the worst
it was in every boot it ran in. Prints each cell that got worse than the committed one, and exits 1
when any did or a session never ran all its checks.
"""
import re
import sys

COLUMNS = [("x11", "X11 (Xorg, Openbox)"), ("sway", "sway"), ("gnome", "GNOME"), ("kde", "KDE Plasma")]
ACTIONS = [
    "passThrough", "copy", "paste", "cut", "undo", "redo", "selectAll", "spotlight", "missionControl",
    "showDesktop", "playPause", "nextTrack", "previousTrack", "shortcut", "volumeUp", "volumeDown",
    "mute", "brightnessUp", "brightnessDown", "screenshotFull", "screenshotArea", "inputToggle",
    "launchAtLogin", "emergencyPause", "focusRule", "focusKeyboard", "focusSetup",
]
RANK = {"fails": 0, "not run": 0, "honest notice": 1, "works": 2}
WORDS = {"works": "works", "notice": "honest notice", "fails": "fails"}
BEGIN, END = "<!-- matrix begin -->", "<!-- matrix end -->"
BOOTS_LINE = "Boots:"


def committed_cells(text):
    cells = {}
    block = text.split(BEGIN, 1)[-1].split(END, 1)[0]
    for line in block.splitlines():
        parts = [part.strip() for part in line.strip().strip("|").split("|")]
        if len(parts) == len(COLUMNS) + 1 and parts[0].strip("`") in ACTIONS:
            for (session, _), cell in zip(COLUMNS, parts[1:]):
                cells[(session, parts[0].strip("`"))] = cell
    return cells


def committed_boots(text):
    block = text.split(BEGIN, 1)[-1].split(END, 1)[0]
    notes = {}
    for line in block.splitlines():
        if line.startswith(BOOTS_LINE):
            for part in line[len(BOOTS_LINE):].strip().rstrip(".").split("; "):
                title = part.split(":", 1)[0]
                for session, column in COLUMNS:
                    if column == title:
                        notes[session] = part
    return notes


class Boot:
    """What one boot's console says of its session."""

    def __init__(self, session, log):
        self.session = session
        self.cells = {}
        self.booted = self.started = self.done = self.finished = False
        self.errors = []
        for line in log.splitlines():
            if line.startswith("VMTEST BOOTED"):
                self.booted = True
            elif line == "VMTEST RESULT: PASS":
                self.finished = True
            elif match := re.match(r"DESKTOP CELL (\S+) (\S+) (\S+)$", line):
                if match.group(1) == session:
                    self.cells[match.group(2)] = WORDS.get(match.group(3), "fails")
            elif re.match(rf"DESKTOP STARTED {session} ", line):
                self.started = True
            elif re.match(rf"DESKTOP DONE {session} ", line):
                self.done = True
            elif line.startswith(f"DESKTOP ERROR {session}"):
                self.errors.append(line[len("DESKTOP ERROR "):])

    def complete(self):
        return self.done and self.finished

    def why_incomplete(self):
        if not self.booted:
            return "the guest never reached its program"
        if not self.started:
            return "the session did not start" + (f" ({self.errors[0][:160]})" if self.errors else "")
        if not self.done:
            return "the guest stopped before the checks ended"
        return "the guest did not finish"


def column(boots):
    cells = {}
    for boot in boots:
        for action, word in boot.cells.items():
            if action not in cells or RANK[word] < RANK[cells[action]]:
                cells[action] = word
    return cells


def boots_note(session, boots):
    title = dict(COLUMNS)[session]
    count = f"{len(boots)} boot" + ("s" if len(boots) > 1 else "")
    reasons = [f"boot {i + 1}: {boot.why_incomplete()}" for i, boot in enumerate(boots) if not boot.complete()]
    return f"{title}: {count}" + (f" ({'; '.join(reasons)})" if reasons else "")


def table(cells, notes):
    rows = ["| Action | " + " | ".join(title for _, title in COLUMNS) + " |",
            "|---|" + "---|" * len(COLUMNS)]
    for action in ACTIONS:
        row = [cells.get((session, action), "not run") for session, _ in COLUMNS]
        rows.append(f"| `{action}` | " + " | ".join(row) + " |")
    ordered = [notes[session] for session, _ in COLUMNS if session in notes]
    if ordered:
        rows += ["", f"{BOOTS_LINE} " + "; ".join(ordered) + "."]
    return "\n".join(rows)


def main():
    path, readme, committed, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    text = open(committed, encoding="utf-8").read()
    old = committed_cells(text)
    notes = committed_boots(text)
    boots = {}
    for run in runs:
        session, log = run.split("=", 1)
        boots.setdefault(session, []).append(Boot(session, open(log, encoding="utf-8", errors="replace").read()))
    status = 0
    merged = dict(old)
    for session, runs_of_session in boots.items():
        notes[session] = boots_note(session, runs_of_session)
        if not any(boot.complete() for boot in runs_of_session):
            print(f"desktop-test: the {session} session never ran all its checks: {notes[session]}")
            status = 1
        cells = column(runs_of_session)
        for action in ACTIONS:
            cell = cells.get(action, "fails")
            merged[(session, action)] = cell
            before = old.get((session, action), "not run")
            if RANK[cell] < RANK.get(before, 0):
                print(f"desktop-test: {session} {action}: {cell}, was {before}")
                status = 1
    for target in (path, readme):
        replace_table(target, table(merged, notes))
    return status


def replace_table(path, new_table):
    text = open(path, encoding="utf-8").read()
    head, rest = text.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    with open(path, "w", encoding="utf-8") as out:
        out.write(head + BEGIN + "\n" + new_table + "\n" + END + tail)


if __name__ == "__main__":
    sys.exit(main())
