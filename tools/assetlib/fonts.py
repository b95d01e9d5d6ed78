"""Fonts: the bundled system font, and bitmap fonts drawn with ImageMagick."""

import shutil
from pathlib import Path

from .manifest import ManifestError

BUNDLED = Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")


def copy_bundled(out: Path):
    target = out / "fonts" / BUNDLED.name
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(BUNDLED, target)


def build(entry, art: Path, work: Path, out: Path):
    raise ManifestError(f"{entry.where}: unknown font kind '{entry.source}'")
