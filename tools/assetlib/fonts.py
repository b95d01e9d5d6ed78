"""Fonts: the bundled system font, a digit strip for atlas labels and a BMFont, the last
two drawn glyph by glyph with ImageMagick and packed like a sprite sheet.
"""

import re
import shutil
import subprocess
from pathlib import Path

from . import packer
from .manifest import ManifestError
from .sound import run

BUNDLED = Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
NO_DATES = ["-define", "png:exclude-chunks=date,time", "-strip"]
_METRICS = re.compile(r"width: ([\d.]+); height: ([\d.]+); ascent: ([-\d.]+); descent: ([-\d.]+)")


def copy_bundled(out: Path):
    target = out / "fonts" / BUNDLED.name
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(BUNDLED, target)


def _annotate_text(char: str) -> str:
    # ImageMagick reads a leading '@' as a file name and expands '%' and '\'.
    return {"@": "\\@", "%": "%%", "\\": "\\\\"}.get(char, char)


def metrics(font: str, size: str, text: str, where: str):
    """(advance width, ascent, descent) of a text as ImageMagick lays it out."""
    result = subprocess.run(["convert", "xc:", "-font", font, "-pointsize", size, "-debug", "annotate",
                             "-annotate", "0", text, "null:"], capture_output=True, text=True)
    match = _METRICS.search(result.stderr)
    if not match:
        raise ManifestError(f"{where}: ImageMagick gave no metrics for {text!r} in {font}")
    width, _, ascent, descent = (float(v) for v in match.groups())
    return int(round(width)), int(round(ascent)), int(round(descent))


def _draw(font, size, fill, stroke, text, canvas, origin, png: Path, where):
    args = ["convert", "-size", f"{canvas[0]}x{canvas[1]}", "xc:none", "-font", font,
            "-pointsize", size, "-fill", fill]
    if stroke:
        args += ["-stroke", stroke[0], "-strokewidth", stroke[1], "-annotate", f"+{origin[0]}+{origin[1]}", text,
                 "-stroke", "none"]
    args += ["-annotate", f"+{origin[0]}+{origin[1]}", text] + NO_DATES + [f"PNG32:{png}"]
    run(args, where)


def build_atlas(entry, work: Path, out: Path):
    """Equal cells, one character each, in the order of `chars`: the layout atlas labels read."""
    o = entry.options
    chars, font, size = o["chars"], o["font"], o["size"]
    w, h = (int(v) for v in o["cell"].split("x"))
    stroke = (o["stroke"], o.get("strokewidth", "3")) if "stroke" in o else None
    cells = []
    for n, char in enumerate(chars):
        text = _annotate_text(char)
        advance, ascent, descent = metrics(font, size, text, entry.where)
        png = work / f"atlas.{n}.png"
        # Centred in its cell both ways, so every digit sits on the same line.
        x = (w - advance) // 2
        y = (h - (ascent - descent)) // 2 + ascent
        _draw(font, size, o.get("fill", "white"), stroke, text, (w, h), (x, y), png, entry.where)
        cells.append(str(png))
    target = out / entry.output
    target.parent.mkdir(parents=True, exist_ok=True)
    run(["convert"] + cells + ["+append"] + NO_DATES + [f"PNG32:{target}"], entry.where)


def build_bmfont(entry, work: Path, out: Path):
    """An AngelCode BMFont text file and its page; white glyphs, so a label can tint them."""
    o = entry.options
    font, size = o["font"], o["size"]
    first, last = (int(v) for v in o.get("range", "32-126").split("-"))
    width = int(o.get("width", "512"))
    _, ascent, descent = metrics(font, size, "Hg", entry.where)
    line_height = ascent - descent
    glyphs, advances = [], {}
    for code in range(first, last + 1):
        char = chr(code)
        if char == " ":
            # Layout reports nothing for a lone space: measure it between two bars.
            advance = metrics(font, size, "| |", entry.where)[0] - metrics(font, size, "||", entry.where)[0]
        else:
            advance = metrics(font, size, _annotate_text(char), entry.where)[0]
        advances[code] = advance
        png = work / f"bmfont.{code}.png"
        # One pixel each side keeps overhanging strokes (j, f, italics of the font) on the page.
        _draw(font, size, "white", None, _annotate_text(char) if char != " " else " ",
              (advance + 2, line_height), (1, ascent), png, entry.where)
        glyphs.append((str(code), png))
    placed, height = packer.shelf_pack(glyphs, width)
    target = out / entry.output
    page = target.with_suffix(".png")
    args = ["convert", "-size", f"{width}x{height}", "xc:none"]
    for p in placed:
        args += [str(p.png), "-geometry", f"+{p.x}+{p.y}", "-composite"]
    target.parent.mkdir(parents=True, exist_ok=True)
    run(args + NO_DATES + [f"PNG32:{page}"], entry.where)
    face = o.get("face", Path(font).stem)
    lines = [f'info face="{face}" size={size} bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             f'padding=0,0,0,0 spacing={packer.PADDING},{packer.PADDING}',
             f"common lineHeight={line_height} base={ascent} scaleW={width} scaleH={height} pages=1 packed=0",
             f'page id=0 file="{page.name}"',
             f"chars count={len(placed)}"]
    for p in sorted(placed, key=lambda p: int(p.name)):
        code = int(p.name)
        lines.append(f"char id={code} x={p.x} y={p.y} width={p.w} height={p.h} xoffset=-1 yoffset=0 "
                     f"xadvance={advances[code]} page=0 chnl=15")
    target.write_text("\n".join(lines) + "\n", encoding="utf-8")


def build(entry, art: Path, work: Path, out: Path):
    kinds = {"atlas": build_atlas, "bmfont": build_bmfont}
    if entry.source not in kinds:
        raise ManifestError(f"{entry.where}: unknown font kind '{entry.source}' (atlas or bmfont)")
    try:
        kinds[entry.source](entry, work, out)
    except KeyError as err:
        raise ManifestError(f"{entry.where}: {entry.source} needs {err}=...") from None
