"""Pictures drawn as SVG (rendered by rsvg-convert) and the sprite sheets made of them.

PNGs come straight from rsvg-convert, which writes no time stamps; pages and JPEGs
go through ImageMagick with metadata stripped, so a rebuild gives the same bytes.
"""

from pathlib import Path

from . import packer
from .manifest import ManifestError, expand, fill, parse_entries, read_lines
from .sound import run

JPEG_QUALITY = "88"
# Keeps ImageMagick from writing creation and modification dates into a PNG.
NO_DATES = ["-define", "png:exclude-chunks=date,time", "-strip"]


def render_svg(item, art: Path, work: Path, png: Path):
    source = art / item.source
    text = fill(source.read_text(encoding="utf-8"), item.variables, item.where)
    svg = work / (item.output.replace("/", "_") + ".svg")
    svg.write_text(text, encoding="utf-8")
    args = ["rsvg-convert", "--format=png", "-o", str(png)]
    if item.size:
        args += ["-w", str(item.size[0]), "-h", str(item.size[1])]
    png.parent.mkdir(parents=True, exist_ok=True)
    run(args + [str(svg)], item.where)


def build_picture(item, art: Path, work: Path, out: Path):
    colors = item.variables.get("colors")
    if out.suffix == ".png" and colors:
        # Big opaque pictures that must stay PNG: a small palette keeps them a fraction of the size.
        if not colors.isdigit() or not 2 <= int(colors) <= 256:
            raise ManifestError(f"{item.where}: colors={colors} is not a palette size of 2 to 256")
        png = work / (item.output.replace("/", "_") + ".full.png")
        render_svg(item, art, work, png)
        out.parent.mkdir(parents=True, exist_ok=True)
        run(["convert", str(png), "+dither", "-colors", colors] + NO_DATES + [f"PNG8:{out}"], item.where)
    elif out.suffix == ".png":
        render_svg(item, art, work, out)
    elif out.suffix == ".jpg":
        png = work / (item.output.replace("/", "_") + ".png")
        render_svg(item, art, work, png)
        out.parent.mkdir(parents=True, exist_ok=True)
        run(["convert", str(png), "-background", "black", "-flatten", "-strip",
             "-sampling-factor", "4:2:0", "-quality", JPEG_QUALITY, str(out)], item.where)
    else:
        raise ManifestError(f"{item.where}: cannot make a '{out.suffix}' picture")


def build_sheet(path: Path, art: Path, work: Path, out: Path):
    entries = parse_entries(path, read_lines(path))
    if not entries or entries[0].output != "sheet":
        raise ManifestError(f"{path}: the first line must be 'sheet PLIST page=NAME.png width=N'")
    head = entries[0]
    plist = out / head.source
    page_name = head.options.get("page", "")
    if not page_name.endswith(".png"):
        raise ManifestError(f"{head.where}: page=NAME.png is needed")
    width = int(head.options.get("width", "1024"))
    frames, seen = [], set()
    for entry in entries[1:]:
        for item in expand(entry, art):
            if item.output in seen:
                raise ManifestError(f"{item.where}: frame {item.output} is listed twice")
            seen.add(item.output)
            if item.source.startswith("="):
                # A standalone picture packed as it is, so the board draws its pieces from one page.
                png = out / item.source[1:]
                if not png.is_file():
                    raise ManifestError(f"{item.where}: {item.source[1:]} is not built (run the textures section first)")
            else:
                png = work / f"{plist.stem}.frame.{item.output.replace('/', '_')}"
                render_svg(item, art, work, png)
            frames.append((item.output, png))
    placed, height = packer.shelf_pack(frames, width)
    packer.visible_rects(placed)
    page = plist.parent / page_name
    args = ["convert", "-size", f"{width}x{height}", "xc:none"]
    for p in placed:
        args += [str(p.png), "-geometry", f"+{p.x}+{p.y}", "-composite"]
    plist.parent.mkdir(parents=True, exist_ok=True)
    run(args + NO_DATES + [f"PNG32:{page}"], head.where)
    plist.write_text(packer.plist_text(placed, page_name, (width, height)), encoding="utf-8")
