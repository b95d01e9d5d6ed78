"""Fonts: the bundled system font, a digit strip for atlas labels and a BMFont, the last
two drawn glyph by glyph with ImageMagick and packed like a sprite sheet.

The BMFont holds a range of characters from its main font and, from a fallback font,
every other character that the game's string files (`texts=`) or `extra=` need, all on
one baseline; pages are added as the glyphs need them.
"""

import math
import re
import shutil
import subprocess
from pathlib import Path

from . import packer, strings
from .manifest import ManifestError
from .sound import run

BUNDLED = Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
NO_DATES = ["-define", "png:exclude-chunks=date,time", "-strip"]
_METRICS = re.compile(r"width: ([\d.]+); height: ([\d.]+); ascent: ([-\d.]+); descent: ([-\d.]+)")
# Advance and ink box of one annotated text, from the same debug line.
_BOUNDS = re.compile(r"; width: ([\d.]+); height: .*?; bounds: ([-\d.]+),([-\d.]+)  ([-\d.]+),([-\d.]+);")
# The largest page a phone's GPU is sure to take.
MAX_PAGE = 2048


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


class Glyph:
    """One character of a BMFont: the font it is drawn from and its measured box."""

    def __init__(self, code, font, stroke):
        self.code, self.font, self.stroke = code, font, stroke
        self.advance = 0
        self.left = self.right = 0      # ink extent beyond the pen box, pixels
        self.top = self.bottom = 0      # ink above / below the baseline

    @property
    def text(self):
        return _annotate_text(chr(self.code))


def charset(font: Path, where: str):
    """The code points a font file (face 0 of a collection) can draw, as fontconfig reads its cmap."""
    result = run(["fc-query", "-i", "0", "--format", "%{charset}", str(font)], where)
    codes = set()
    for span in result.stdout.split():
        first, _, last = span.partition("-")
        codes.update(range(int(first, 16), int(last or first, 16) + 1))
    if not codes:
        raise ManifestError(f"{where}: fontconfig reads no characters from {font}")
    return codes


def _measure(glyphs, size: str, where: str):
    """Fills every glyph's advance and ink box with one ImageMagick run."""
    args = ["convert", "xc:", "-pointsize", size, "-debug", "annotate"]
    font = None
    for g in glyphs:
        if g.font != font:
            font = g.font
            args += ["-font", str(font)]
        # Layout reports nothing for a lone space: it is measured between two bars below.
        args += ["-annotate", "0", "| |" if g.code == 32 else g.text]
        if g.code == 32:
            args += ["-annotate", "0", "||"]
    found = list(_BOUNDS.finditer(run(args + ["null:"], where).stderr))
    wanted = len(glyphs) + sum(1 for g in glyphs if g.code == 32)
    if len(found) != wanted:
        raise ManifestError(f"{where}: ImageMagick measured {len(found)} of {wanted} texts")
    at = 0
    for g in glyphs:
        m = found[at]
        if g.code == 32:
            g.advance = int(round(float(m.group(1)))) - int(round(float(found[at + 1].group(1))))
            at += 2
            continue
        at += 1
        g.advance = int(round(float(m.group(1))))
        x1, y1, x2, y2 = (float(v) for v in m.group(2, 3, 4, 5))
        g.left, g.right = max(0, _whole_pixels(-x1)), max(0, _whole_pixels(x2) - g.advance)
        g.top, g.bottom = _whole_pixels(y2), max(0, _whole_pixels(-y1))


def _whole_pixels(extent: float) -> int:
    # A sliver of less than a quarter pixel is too faint to see and earns no row or column.
    return math.ceil(extent - 0.25)


def _wanted_characters(entry, repo: Path):
    """{code point: (key, where)}, in file order, of every character the string files' texts draw,
    then those of `extra`."""
    o = entry.options
    users = {}
    for name in filter(None, o.get("texts", "").split(",")):
        path = repo / name
        if not path.is_file():
            raise ManifestError(f"{entry.where}: string file {name} not found")
        for char, text in strings.drawn_characters(strings.read_texts(path)).items():
            users.setdefault(ord(char), (text.key, text.where))
    for char in o.get("extra", ""):
        users.setdefault(ord(char), ("extra=", entry.where))
    return users


def _pick_fonts(entry, repo: Path):
    """Glyphs in code order: the range from `font`, every other character from `fallback`."""
    o = entry.options
    primary = Path(o["font"])
    first, last = (int(v) for v in o.get("range", "32-126").split("-"))
    fallback = repo / o["fallback"] if "fallback" in o else None
    # A thin outline of the glyph's own colour brings a regular face up to the bold one's weight.
    stroke = o.get("fallbackstroke")
    covered = {primary: charset(primary, entry.where)}
    if fallback:
        covered[fallback] = charset(fallback, entry.where)
    glyphs = {}
    for code in range(first, last + 1):
        if code not in covered[primary]:
            raise ManifestError(f"{entry.where}: {primary.name} cannot draw U+{code:04X} of range={first}-{last}")
        glyphs[code] = Glyph(code, primary, None)
    for code, (key, where) in _wanted_characters(entry, repo).items():
        if code in glyphs:
            continue
        if not fallback or code not in covered[fallback]:
            raise ManifestError(f"{where}: text of \"{key}\" uses {chr(code)!r} (U+{code:04X}), which "
                                f"{(fallback or primary).name} cannot draw")
        glyphs[code] = Glyph(code, fallback, stroke)
    return [glyphs[c] for c in sorted(glyphs)]


def _page_name(target: Path, index: int) -> str:
    return target.with_suffix(".png").name if index == 0 else f"{target.stem}_{index}.png"


def build_bmfont(entry, work: Path, out: Path, repo: Path):
    """An AngelCode BMFont text file and its pages; white glyphs, so a label can tint them."""
    o = entry.options
    size = o["size"]
    width = int(o.get("width", "512"))
    max_height = int(o.get("height", str(MAX_PAGE)))
    if width > MAX_PAGE or max_height > MAX_PAGE:
        raise ManifestError(f"{entry.where}: pages are at most {MAX_PAGE} x {MAX_PAGE}")
    glyphs = _pick_fonts(entry, repo)
    _measure(glyphs, size, entry.where)
    # One baseline for both scripts: room above it for the tallest ascent (or ink), below for the deepest.
    base, below = 0, 0
    for font in {g.font for g in glyphs}:
        _, ascent, descent = metrics(str(font), size, "Hg", entry.where)
        base, below = max(base, ascent), max(below, -descent)
    for g in glyphs:
        base, below = max(base, g.top), max(below, g.bottom)
    line_height = base + below

    cells = []
    for g in glyphs:
        png = work / f"bmfont.{g.code}.png"
        # A pixel of margin each side keeps a stroke's half pixel and rounding on the page.
        canvas = (g.left + g.advance + g.right + 2, line_height)
        args = ["convert", "-size", f"{canvas[0]}x{canvas[1]}", "xc:none", "-font", str(g.font),
                "-pointsize", size, "-fill", "white"]
        if g.stroke:
            args += ["-stroke", "white", "-strokewidth", g.stroke]
        text = " " if g.code == 32 else g.text
        run(args + ["-annotate", f"+{g.left + 1}+{base}", text] + NO_DATES + [f"PNG32:{png}"], entry.where)
        cells.append((str(g.code), png))
    pages, height = packer.shelf_pack_pages(cells, width, max_height)

    target = out / entry.output
    target.parent.mkdir(parents=True, exist_ok=True)
    for index, placed in enumerate(pages):
        args = ["convert", "-size", f"{width}x{height}", "xc:none"]
        for p in placed:
            args += [str(p.png), "-geometry", f"+{p.x}+{p.y}", "-composite"]
        run(args + NO_DATES + [f"PNG32:{target.parent / _page_name(target, index)}"], entry.where)
    # A page left from an earlier, larger build would ship unused.
    for stale in target.parent.glob(f"{target.stem}_*.png"):
        number = stale.stem[len(target.stem) + 1:]
        if number.isdigit() and int(number) >= len(pages):
            stale.unlink()

    face = o.get("face", Path(o["font"]).stem)
    by_code = {g.code: g for g in glyphs}
    lines = [f'info face="{face}" size={size} bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             f'padding=0,0,0,0 spacing={packer.PADDING},{packer.PADDING}',
             f"common lineHeight={line_height} base={base} scaleW={width} scaleH={height} pages={len(pages)} "
             f"packed=0"]
    lines += [f'page id={i} file="{_page_name(target, i)}"' for i in range(len(pages))]
    lines.append(f"chars count={len(glyphs)}")
    placed = sorted(((int(p.name), i, p) for i, page in enumerate(pages) for p in page), key=lambda t: t[0])
    for code, index, p in placed:
        g = by_code[code]
        lines.append(f"char id={code} x={p.x} y={p.y} width={p.w} height={p.h} xoffset={-1 - g.left} yoffset=0 "
                     f"xadvance={g.advance} page={index} chnl=15")
    target.write_text("\n".join(lines) + "\n", encoding="utf-8")
    check_coverage(entry, target, repo)


def fnt_characters(fnt: Path):
    """The code points of a BMFont text file's char lines."""
    codes = set()
    for line in fnt.read_text(encoding="utf-8").splitlines():
        if line.startswith("char "):
            match = re.search(r"\bid=(\d+)", line)
            if match:
                codes.add(int(match.group(1)))
    return codes


def check_coverage(entry, fnt: Path, repo: Path):
    """Fails, naming the character and its key, when a string file draws a character the font lacks."""
    if entry.source != "bmfont" or "texts" not in entry.options:
        return
    if not fnt.is_file():
        raise ManifestError(f"{entry.where}: {fnt} is missing")
    have = fnt_characters(fnt)
    # In file order, so the first text that lost a character is the one named.
    missing = [(code, key, where) for code, (key, where) in _wanted_characters(entry, repo).items()
               if code not in have]
    if missing:
        code, key, where = missing[0]
        raise ManifestError(f"{where}: text of \"{key}\" uses {chr(code)!r} (U+{code:04X}), which {fnt.name} "
                            f"lacks ({len(missing)} characters missing in all); run tools/build-assets")


def build(entry, art: Path, work: Path, out: Path):
    kinds = {"atlas": lambda: build_atlas(entry, work, out),
             "bmfont": lambda: build_bmfont(entry, work, out, art.parent)}
    if entry.source not in kinds:
        raise ManifestError(f"{entry.where}: unknown font kind '{entry.source}' (atlas or bmfont)")
    try:
        kinds[entry.source]()
    except KeyError as err:
        raise ManifestError(f"{entry.where}: {entry.source} needs {err}=...") from None
