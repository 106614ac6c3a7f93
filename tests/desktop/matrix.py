#!/usr/bin/env python3
"""Turns the desktop test's console into the session x action matrix of docs/desktops.md.

    matrix.py DESKTOPS_MD README_MD CONSOLE_LOG SESSION...

Writes the new DESKTOPS_MD and the same table into README_MD (both between the matrix markers) (columns of sessions not run keep their committed cells), prints each
cell that got worse than the committed one, and exits 1 when any did or a session run did not start.
A session run twice over the same action keeps its worse result.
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


def committed_cells(text):
    cells = {}
    block = text.split(BEGIN, 1)[-1].split(END, 1)[0]
    for line in block.splitlines():
        parts = [part.strip() for part in line.strip().strip("|").split("|")]
        if len(parts) == len(COLUMNS) + 1 and parts[0].strip("`") in ACTIONS:
            for (session, _), cell in zip(COLUMNS, parts[1:]):
                cells[(session, parts[0].strip("`"))] = cell
    return cells


def console_cells(log):
    cells, started = {}, set()
    for line in log.splitlines():
        if match := re.match(r"DESKTOP CELL (\S+) (\S+) (\S+)$", line):
            session, action, result = match.groups()
            word = WORDS.get(result, "fails")
            old = cells.get((session, action))
            if old is None or RANK[word] < RANK[old]:
                cells[(session, action)] = word
        elif match := re.match(r"DESKTOP STARTED (\S+) ", line):
            started.add(match.group(1))
    return cells, started


def table(cells):
    rows = ["| Action | " + " | ".join(title for _, title in COLUMNS) + " |",
            "|---|" + "---|" * len(COLUMNS)]
    for action in ACTIONS:
        row = [cells.get((session, action), "not run") for session, _ in COLUMNS]
        rows.append(f"| `{action}` | " + " | ".join(row) + " |")
    return "\n".join(rows)


def main():
    path, readme, log_path, sessions = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    text = open(path, encoding="utf-8").read()
    old = committed_cells(text)
    new, started = console_cells(open(log_path, encoding="utf-8", errors="replace").read())
    status = 0
    merged = dict(old)
    for session in sessions:
        if session not in started:
            print(f"desktop-test: the {session} session did not start")
            status = 1
        for action in ACTIONS:
            cell = new.get((session, action), "fails")
            merged[(session, action)] = cell
            before = old.get((session, action), "not run")
            if RANK[cell] < RANK.get(before, 0):
                print(f"desktop-test: {session} {action}: {cell}, was {before}")
                status = 1
    for target in (path, readme):
        replace_table(target, table(merged))
    return status


def replace_table(path, new_table):
    text = open(path, encoding="utf-8").read()
    head, rest = text.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    with open(path, "w", encoding="utf-8") as out:
        out.write(head + BEGIN + "\n" + new_table + "\n" + END + tail)


if __name__ == "__main__":
    sys.exit(main())
