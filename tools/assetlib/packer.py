"""Shelf packing of frames into one sheet page, and the sheet's property list.

Frames are placed tallest first (then by name, so the layout never depends on the
order of the list) on shelves across a page of fixed width, with a gap of
`PADDING` pixels around each so that smoothed sampling never bleeds a neighbour in.
"""

import struct
from dataclasses import dataclass
from pathlib import Path
from xml.sax.saxutils import escape

PADDING = 2


@dataclass
class Placed:
    name: str
    png: Path
    x: int
    y: int
    w: int
    h: int


def png_size(path: Path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def shelf_pack(frames, page_width):
    """frames: list of (name, png path). Returns (placed list, page height)."""
    sized = []
    for name, png in frames:
        w, h = png_size(png)
        if w + 2 * PADDING > page_width:
            raise ValueError(f"frame {name} ({w} px) is wider than the page ({page_width} px)")
        sized.append((name, png, w, h))
    sized.sort(key=lambda f: (-f[3], f[0]))
    placed = []
    x, y, shelf_height = PADDING, PADDING, 0
    for name, png, w, h in sized:
        if x + w + PADDING > page_width:
            x, y = PADDING, y + shelf_height + PADDING
            shelf_height = 0
        placed.append(Placed(name, png, x, y, w, h))
        x += w + PADDING
        shelf_height = max(shelf_height, h)
    height = y + shelf_height + PADDING
    # A power-of-two height keeps the page friendly to every GPU the game meets.
    page_height = 1
    while page_height < height:
        page_height *= 2
    return placed, page_height


def plist_text(placed, page_name, page_size):
    """The format-2 property list that sprite packers write."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for p in sorted(placed, key=lambda p: p.name):
        out += [f'        <key>{escape(p.name)}</key>',
                '        <dict>',
                '            <key>frame</key>',
                f'            <string>{{{{{p.x},{p.y}}},{{{p.w},{p.h}}}}}</string>',
                '            <key>offset</key>',
                '            <string>{0,0}</string>',
                '            <key>rotated</key>',
                '            <false/>',
                '            <key>sourceColorRect</key>',
                f'            <string>{{{{0,0}},{{{p.w},{p.h}}}}}</string>',
                '            <key>sourceSize</key>',
                f'            <string>{{{p.w},{p.h}}}</string>',
                '        </dict>']
    w, h = page_size
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>realTextureFileName</key>', f'        <string>{escape(page_name)}</string>',
            '        <key>size</key>', f'        <string>{{{w},{h}}}</string>',
            '        <key>textureFileName</key>', f'        <string>{escape(page_name)}</string>',
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)
