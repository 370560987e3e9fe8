#!/usr/bin/env python3
"""Cuts the UI font down to the glyphs the browser build can draw: printable ASCII (every text
the game builds, its digits and the notices) and any other character that appears in the game's
sources, so a text added later with one keeps its glyph. The full font is 709 KB; a phone
downloads this instead.

    web_font.py FONT OUTPUT SOURCE_FOLDER...
"""
import pathlib
import sys

try:
    from fontTools import subset
except ImportError:
    sys.exit("web_font.py: fontTools is missing (Debian package python3-fonttools, "
             "./scripts/install-deps.sh installs it)")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    font, output, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    wanted = {chr(c) for c in range(0x20, 0x7F)}
    # The replacement character stands in for bytes that are not UTF-8.
    wanted.add("\ufffd")
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".json") and path.suffix:
                continue
            if not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="ignore")
            wanted.update(ch for ch in text if ord(ch) > 0x7F and ch.isprintable())
    options = subset.Options()
    # The game's rasteriser reads outlines, metrics and kerning; hinting it never uses.
    options.hinting = False
    options.desubroutinize = True
    options.layout_features = ["kern"]
    options.name_IDs = [1, 2]
    options.notdef_outline = True
    loaded = subset.load_font(font, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(ch) for ch in wanted])
    cutter.subset(loaded)
    subset.save_font(loaded, output, options)


if __name__ == "__main__":
    main()
