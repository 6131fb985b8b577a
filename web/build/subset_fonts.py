#!/usr/bin/python3
"""Writes the page's fonts: Liberation Sans Regular and Bold from Debian's
fonts-liberation2, cut down to the characters of Windows-1252, as WOFF2.

usage: subset_fonts.py SOURCE_DIR OUT_DIR

The Open Font License reserves the name "Liberation" for the unmodified
fonts, and a subset is a modified version: the files are renamed
"Talvenor Sans". Outlines, metrics, kerning and hinting stay as they are,
so the page's text has the widths the window is measured in.
"""
import sys
from pathlib import Path

from fontTools import subset

FAMILY = 'Talvenor Sans'
# Every printable character of Windows-1252, the exports' character set: Latin-1
# with the German letters, and the euro sign, the typographic quotes, dashes and
# the ellipsis of the messages and of whatever a sample's name holds.
UNICODES = sorted({ord(c) for c in bytes([*range(0x20, 0x7F), *range(0x80, 0x100)]).decode('cp1252', 'ignore')})
STYLES = {'Regular': 'LiberationSans-Regular.ttf', 'Bold': 'LiberationSans-Bold.ttf'}


def rename(font, style):
    version = font['name'].getDebugName(5) or ''
    names = {
        1: FAMILY,
        3: f'{FAMILY} {style}; {version}',
        4: FAMILY if style == 'Regular' else f'{FAMILY} {style}',
        6: f"{FAMILY.replace(' ', '')}-{style}",
    }
    table = font['name']
    # Keep the copyright, trademark, designer and licence records; drop the
    # other platforms' copies of the names being replaced.
    table.names = [n for n in table.names if n.platformID == 3 and n.langID == 0x409]
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)


def main(source_dir, out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.flavor = 'woff2'
    options.name_IDs = ['*']
    options.name_languages = [0x409]
    options.notdef_outline = True
    options.drop_tables += ['FFTM']
    for style, file in STYLES.items():
        font = subset.load_font(str(Path(source_dir) / file), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=UNICODES)
        subsetter.subset(font)
        rename(font, style)
        subset.save_font(font, str(out / f"{FAMILY.replace(' ', '')}-{style}.woff2"), options)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit("usage: subset_fonts.py SOURCE_DIR OUT_DIR")
    main(sys.argv[1], sys.argv[2])
