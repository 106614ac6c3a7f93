#!/usr/bin/env python3
"""Cuts the window's text face out of the system's Noto Sans CJK KR.

The full face carries some 65,000 glyphs: opening it costs tens of milliseconds and about 7 MB of
memory at every start, although the window shows a few hundred characters of it. This keeps the
glyphs of Latin text, common punctuation and every character the interface sources spell out,
with their outlines, hints, metrics and kerning unchanged, under the family name "Corvantis Sans".
Text the user types falls back, glyph by glyph, to the full system face, so it looks the same.

    make_interface_font.py --weight Regular|Bold --out FILE.otf SOURCE_FOLDER...
"""
import argparse
import pathlib
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

SOURCE_FAMILY = "Noto Sans CJK KR"
FAMILY = "Corvantis Sans"
# Latin text, Latin-1 and general punctuation, whether or not today's sources use them: names,
# paths and error texts from the system come through in these.
BASE_RANGES = [range(0x20, 0x7F), range(0xA0, 0x100), range(0x2010, 0x2028), range(0x2030, 0x203B)]
# Enough shaping for Latin and precomposed Hangul; the vertical and CJK-width features stay behind.
FEATURES = ["kern", "liga", "calt", "ccmp", "locl", "mark", "mkmk"]


def system_font_file(weight):
    pattern = f"{SOURCE_FAMILY}:style={weight}"
    try:
        found = subprocess.run(["fc-match", "--format=%{file}", pattern], check=True,
                               capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"make_interface_font: cannot ask fontconfig for {pattern}: {error}")
    if not found:
        sys.exit(f"make_interface_font: fontconfig knows no {pattern} (install fonts-noto-cjk)")
    return found


def open_source_face(path, weight):
    # The Debian files are collections of ten faces; take the Korean one of the asked weight.
    faces = TTCollection(path).fonts if path.endswith(".ttc") else [TTFont(path)]
    for face in faces:
        names = face["name"]
        if names.getDebugName(1) == SOURCE_FAMILY and names.getDebugName(2) == weight:
            return face
    sys.exit(f"make_interface_font: {path} holds no {SOURCE_FAMILY} {weight}")


def interface_characters(folders):
    characters = {code for block in BASE_RANGES for code in block}
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix in (".cpp", ".h"):
                characters |= {ord(c) for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F}
    return characters


def rename(face, weight):
    names = face["name"]
    for name_id in (1, 3, 4, 6, 16, 17):
        names.removeNames(nameID=name_id)
    postscript = f"{FAMILY.replace(' ', '')}-{weight}"
    for name_id, text in ((1, FAMILY), (3, postscript), (4, f"{FAMILY} {weight}"), (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
    face["CFF "].cff.fontNames = [postscript]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--weight", choices=["Regular", "Bold"], required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    face = open_source_face(system_font_file(args.weight), args.weight)
    options = subset.Options()
    options.layout_features = FEATURES
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=interface_characters(args.sources))
    subsetter.subset(face)
    rename(face, args.weight)
    face.recalcTimestamp = False  # the same sources give the same file
    face.save(args.out)


if __name__ == "__main__":
    main()
