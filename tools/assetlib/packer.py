"""Shelf packing of frames into one sheet page, and the sheet's property list.

Frames are placed tallest first (then by name, so the layout never depends on the
order of the list) on shelves across a page of fixed width, with a gap of
`PADDING` pixels around each so that smoothed sampling never bleeds a neighbour in.

Each frame is packed whole, and the property list says which part of it is visible
(`visibleRect`: every pixel that is not fully transparent, and a rim of `RIM` fully
transparent ones so that smoothed edges sample the same texels): a sprite drawn 1:1 fills
only that part, and a reader that knows nothing of it draws the whole frame, as before.
"""

import subprocess
import struct
from dataclasses import dataclass
from pathlib import Path
from xml.sax.saxutils import escape

PADDING = 2
RIM = 1


@dataclass
class Placed:
    name: str
    png: Path
    x: int
    y: int
    w: int
    h: int
    visible: tuple = None  # (x, y, w, h) in the frame, see visible_rects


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
    return placed, _power_of_two(height)


def _power_of_two(n):
    p = 1
    while p < n:
        p *= 2
    return p


def shelf_pack_pages(frames, page_width, max_height):
    """Like shelf_pack, but a shelf that would pass max_height starts a new page.

    Returns (pages, page height): pages is a list of placed lists, and every page
    gets the same power-of-two height (at most max_height), as a BMFont's scaleH
    speaks for all its pages.
    """
    sized = []
    for name, png in frames:
        w, h = png_size(png)
        if w + 2 * PADDING > page_width or h + 2 * PADDING > max_height:
            raise ValueError(f"frame {name} ({w} x {h} px) does not fit a {page_width} x {max_height} page")
        sized.append((name, png, w, h))
    sized.sort(key=lambda f: (-f[3], f[0]))
    pages, placed = [], []
    x, y, shelf_height, tallest = PADDING, PADDING, 0, 0
    for name, png, w, h in sized:
        if x + w + PADDING > page_width:
            x, y = PADDING, y + shelf_height + PADDING
            shelf_height = 0
        if y + h + PADDING > max_height:
            pages.append(placed)
            placed, x, y, shelf_height = [], PADDING, PADDING, 0
        placed.append(Placed(name, png, x, y, w, h))
        x += w + PADDING
        shelf_height = max(shelf_height, h)
        tallest = max(tallest, y + shelf_height + PADDING)
    pages.append(placed)
    return pages, min(_power_of_two(tallest), max_height)


def visible_rects(placed):
    """Sets each frame's visible part from the alpha of its picture (all read by one ImageMagick run)."""
    if not placed:
        return
    args = ["convert"] + [str(p.png) for p in placed] + ["-alpha", "extract", "-depth", "8", "gray:-"]
    result = subprocess.run(args, capture_output=True)
    if result.returncode != 0:
        raise ValueError(f"reading the alpha of {len(placed)} frames failed: {result.stderr.decode().strip()}")
    alpha, at = result.stdout, 0
    if len(alpha) != sum(p.w * p.h for p in placed):
        raise ValueError("ImageMagick gave the alpha of the frames at other sizes than their PNG headers")
    for p in placed:
        rows = [alpha[at + y * p.w:at + (y + 1) * p.w] for y in range(p.h)]
        at += p.w * p.h
        ys = [y for y, row in enumerate(rows) if any(row)]
        xs = [x for x in range(p.w) if any(row[x] for row in rows)] if ys else []
        if not ys:
            p.visible = (0, 0, 0, 0)  # nothing shows
            continue
        x0, y0 = max(xs[0] - RIM, 0), max(ys[0] - RIM, 0)
        x1, y1 = min(xs[-1] + 1 + RIM, p.w), min(ys[-1] + 1 + RIM, p.h)
        p.visible = (x0, y0, x1 - x0, y1 - y0)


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
                f'            <string>{{{p.w},{p.h}}}</string>']
        if p.visible is not None:
            x, y, w, h = p.visible
            out += ['            <key>visibleRect</key>',
                    f'            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>']
        out += ['        </dict>']
    w, h = page_size
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>realTextureFileName</key>', f'        <string>{escape(page_name)}</string>',
            '        <key>size</key>', f'        <string>{{{w},{h}}}</string>',
            '        <key>textureFileName</key>', f'        <string>{escape(page_name)}</string>',
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)
