#!/usr/bin/env python3
"""Cuts the window's text face out of the system's Noto Sans CJK KR.

The full face carries some 65,000 glyphs: opening it costs tens of milliseconds and about 7 MB of
memory at every start, although the window shows a few hundred characters of it. This keeps the
glyphs of Latin text, common punctuation and every character the interface sources spell out,
with their outlines, hints, metrics and kerning unchanged, under the family name "Corvantis Sans".
Text the user types falls back, glyph by glyph, to the full system face, so it looks the same.

The few characters the interface spells out that the source face lacks (the Control and Option key
symbols) are copied in from DejaVu Sans, the face the window would otherwise fall back to for them:
finding that face at run time costs a search through the fallback families and a second face.

    make_interface_font.py --weight Regular|Bold --out FILE.otf SOURCE_FOLDER...
"""
import argparse
import pathlib
import subprocess
import sys

from fontTools import subset
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTCollection, TTFont

SOURCE_FAMILY = "Noto Sans CJK KR"
BORROWED_FAMILY = "DejaVu Sans"
BORROWED_STYLE = {"Regular": "Book", "Bold": "Bold"}
# The source face's symbol glyphs (arrows, the Command key) share this font dictionary; borrowed
# glyphs join it, so the cut always keeps this one.
SYMBOL_GLYPH_LIKE = 0x21E7
FAMILY = "Corvantis Sans"
# Latin text, Latin-1 and general punctuation, whether or not today's sources use them: names,
# paths and error texts from the system come through in these.
BASE_RANGES = [range(0x20, 0x7F), range(0xA0, 0x100), range(0x2010, 0x2028), range(0x2030, 0x203B)]
# Enough shaping for Latin and precomposed Hangul; the vertical and CJK-width features stay behind.
FEATURES = ["kern", "liga", "calt", "ccmp", "locl", "mark", "mkmk"]


def system_font_file(family, style):
    pattern = f"{family}:style={style}"
    try:
        found = subprocess.run(["fc-match", "--format=%{file}", pattern], check=True,
                               capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"make_interface_font: cannot ask fontconfig for {pattern}: {error}")
    if not found:
        sys.exit(f"make_interface_font: fontconfig knows no {pattern} (scripts/deps.sh installs it)")
    return found


def open_source_face(path, weight):
    # The Debian files are collections of ten faces; take the Korean one of the asked weight.
    faces = TTCollection(path).fonts if path.endswith(".ttc") else [TTFont(path)]
    for face in faces:
        names = face["name"]
        if names.getDebugName(1) == SOURCE_FAMILY and names.getDebugName(2) == weight:
            return face
    sys.exit(f"make_interface_font: {path} holds no {SOURCE_FAMILY} {weight}")


def spelled_characters(folders):
    characters = set()
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix in (".cpp", ".h"):
                characters |= {ord(c) for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F}
    return characters


def borrow_glyphs(face, characters, donor):
    """Adds each character's glyph from the donor face, scaled to the face's em, as a new CID."""
    cff = face["CFF "].cff.topDictIndex[0]
    order = face.getGlyphOrder()
    cmap = face.getBestCmap()
    font_dict = cff.FDSelect[order.index(cmap[SYMBOL_GLYPH_LIKE])]
    private = cff.FDArray[font_dict].Private
    donor_glyphs = donor.getGlyphSet()
    donor_cmap = donor.getBestCmap()
    scale = face["head"].unitsPerEm / donor["head"].unitsPerEm
    vertical_origin = face["VORG"].defaultVertOriginY
    next_cid = max(int(name[3:]) for name in order if name.startswith("cid")) + 1
    for code in sorted(characters):
        source = donor_glyphs[donor_cmap[code]]
        width = round(source.width * scale)
        pen = T2CharStringPen(None if width == private.defaultWidthX else width - private.nominalWidthX, None)
        source.draw(TransformPen(pen, (scale, 0, 0, scale, 0, 0)))
        charstring = pen.getCharString(private=private, globalSubrs=cff.GlobalSubrs)
        bounds = BoundsPen(None)
        charstring.draw(bounds)
        # A blank glyph (a space of some width) has no outline to bound.
        x_min, _, _, y_max = bounds.bounds or (0, 0, 0, vertical_origin)
        name = f"cid{next_cid:05d}"
        next_cid += 1
        cff.CharStrings.charStringsIndex.append(charstring)
        cff.CharStrings.charStrings[name] = len(cff.CharStrings.charStringsIndex) - 1
        # A face fontTools has just opened hands out its charset as the glyph order: one list, not two.
        order.append(name)
        if cff.charset is not order:
            cff.charset.append(name)
        cff.FDSelect.append(font_dict)
        face["hmtx"][name] = (width, round(x_min))
        face["vmtx"][name] = (face["head"].unitsPerEm, round(vertical_origin - y_max))
        for table in face["cmap"].tables:
            if table.isUnicode():
                table.cmap[code] = name
    face.setGlyphOrder(order)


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

    face = open_source_face(system_font_file(SOURCE_FAMILY, args.weight), args.weight)
    spelled = spelled_characters(args.sources)
    wanted = spelled | {code for block in BASE_RANGES for code in block} | {SYMBOL_GLYPH_LIKE}
    options = subset.Options()
    options.layout_features = FEATURES
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(face)
    lacking = spelled - set(face.getBestCmap())
    if lacking:
        # What neither face has is left to the fallback at run time, as any text the user brings;
        # fontconfig answers with some other face when the donor is not installed.
        donor = TTFont(system_font_file(BORROWED_FAMILY, BORROWED_STYLE[args.weight]))
        if donor["name"].getDebugName(1) == BORROWED_FAMILY:
            borrow_glyphs(face, lacking & set(donor.getBestCmap()), donor)
    rename(face, args.weight)
    face.recalcTimestamp = False  # the same sources give the same file
    face.save(args.out)


if __name__ == "__main__":
    main()
