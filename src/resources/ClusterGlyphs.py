#!/usr/bin/env python3
# Moves the glyphs of the program's own texts to the front of a CFF font, keeping every glyph, outline, metric
# and layout rule as it was. A font compiled into the program is read in place, and each glyph drawn pulls its
# neighbourhood of the file into memory; with the texts' glyphs side by side that is a few hundred kilobytes
# instead of most of the font.
#   ClusterGlyphs.py <font in> <font out> <text file>...
# The texts are the given files' characters beyond ASCII, plus printable ASCII.
import sys

from fontTools.ttLib import TTFont


def sort_layout(font, tag):
    """Coverage lists and the records that go with them, in the new glyph order."""
    if tag not in font:
        return
    gid = font.getGlyphID
    by_gid = lambda glyphs: sorted(glyphs, key=gid)
    for lookup in font[tag].table.LookupList.Lookup:
        for subtable in lookup.SubTable:
            table = getattr(subtable, "ExtSubTable", subtable)
            kind = (type(table).__name__, getattr(table, "Format", None))
            if kind in (("SingleSubst", None), ("AlternateSubst", None), ("LigatureSubst", None),
                        ("MultipleSubst", None)):
                continue  # kept as maps by glyph name and written in glyph order
            if kind in (("SinglePos", 1), ("PairPos", 2)):
                table.Coverage.glyphs = by_gid(table.Coverage.glyphs)
            elif kind == ("SinglePos", 2):
                pairs = sorted(zip(table.Coverage.glyphs, table.Value), key=lambda p: gid(p[0]))
                table.Coverage.glyphs = [g for g, _ in pairs]
                table.Value = [v for _, v in pairs]
            elif kind == ("PairPos", 1):
                pairs = sorted(zip(table.Coverage.glyphs, table.PairSet), key=lambda p: gid(p[0]))
                table.Coverage.glyphs = [g for g, _ in pairs]
                table.PairSet = [s for _, s in pairs]
                for pair_set in table.PairSet:
                    pair_set.PairValueRecord.sort(key=lambda r: gid(r.SecondGlyph))
            elif kind in (("ChainContextSubst", 3), ("ChainContextPos", 3)):
                for coverage in table.BacktrackCoverage + table.InputCoverage + table.LookAheadCoverage:
                    coverage.glyphs = by_gid(coverage.glyphs)
            else:
                sys.exit(f"ClusterGlyphs.py: {tag} lookup {kind} is not handled")


def main():
    source, target, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    characters = {chr(c) for c in range(0x20, 0x7F)}
    for path in texts:
        with open(path, encoding="utf-8") as text:
            characters.update(c for c in text.read() if ord(c) > 0x7F)

    font = TTFont(source, lazy=False, recalcTimestamp=False)
    # Layout tables resolve glyph numbers while they are read: all of them are read under the old order.
    for tag in font.keys():
        if hasattr(font[tag], "ensureDecompiled"):
            font[tag].ensureDecompiled()
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    old_position = {name: i for i, name in enumerate(order)}
    front = sorted({cmap[ord(c)] for c in characters if ord(c) in cmap} - {order[0]}, key=old_position.get)
    placed = set(front) | {order[0]}
    new_order = [order[0]] + front + [g for g in order if g not in placed]

    # The outlines are taken out of the charstring index under the old order (each with its own private dict)
    # before the order changes.
    top = font["CFF "].cff.topDictIndex[0]
    charstrings = top.CharStrings
    outlines = {name: charstrings[name] for name in order}
    if hasattr(top, "FDSelect"):
        top.FDSelect.gidArray = [top.FDSelect.gidArray[old_position[name]] for name in new_order]
    charstrings.charStrings = outlines
    charstrings.charStringsAreIndexed = False
    charstrings.charStringsIndex = None
    top.charset = new_order

    font.setGlyphOrder(new_order)
    for tag in ("GSUB", "GPOS"):
        sort_layout(font, tag)
    font.save(target)


if __name__ == "__main__":
    main()
