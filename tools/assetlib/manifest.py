"""Reading the art manifests: one asset (or one numbered run of frames) per line.

A line is `OUTPUT SOURCE key=value ...`, split like a shell line so values may be
quoted. OUTPUT may hold a printf number (`light%d.png`) together with `range=A-B`;
every frame then gets the template variables `i` (its number), `t` (0 … <1, for
loops) and `u` (0 … 1, for runs that end somewhere). A value `a:b` is interpolated
along `u`, `a~b` along `t`, `a|b|c` picks one item per frame, and `@path` is
replaced by that file of art/ (itself filled in with the same variables), and `^key`
by the text of that key in `Resources/Localized_<lang>.xml` (the line's `lang=`, en by
default), so words painted into a picture come from the string files.
"""

import re
import shlex
import string
from dataclasses import dataclass, field
from pathlib import Path
from xml.sax.saxutils import escape as xml_escape

_NUMBER = r"-?\d+(?:\.\d+)?"
_LINEAR_END = re.compile(rf"^({_NUMBER}):({_NUMBER})$")
_LINEAR_LOOP = re.compile(rf"^({_NUMBER})~({_NUMBER})$")


class ManifestError(Exception):
    pass


@dataclass
class Entry:
    output: str
    source: str
    options: dict = field(default_factory=dict)
    where: str = ""


@dataclass
class Item:
    """One concrete asset after a range is expanded."""
    output: str
    source: str
    variables: dict
    size: tuple  # (w, h) or None: render at the drawing's own size
    where: str


def read_lines(path: Path):
    """Yields (line number, words) for each line that is not blank or a comment."""
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = raw.strip()
        if not text or text.startswith("#"):
            continue
        try:
            yield number, shlex.split(text)
        except ValueError as err:
            raise ManifestError(f"{path}:{number}: {err}") from None


def parse_entries(path: Path, lines):
    entries = []
    for number, words in lines:
        if len(words) < 2:
            raise ManifestError(f"{path}:{number}: expected OUTPUT SOURCE [key=value ...]")
        options = {}
        for word in words[2:]:
            key, sep, value = word.partition("=")
            if not sep or not key:
                raise ManifestError(f"{path}:{number}: '{word}' is not key=value")
            options[key] = value
        entries.append(Entry(words[0], words[1], options, f"{path}:{number}"))
    return entries


def _format_number(value: float) -> str:
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def _frame_value(value: str, index: int, count: int) -> str:
    u = index / (count - 1) if count > 1 else 0.0
    t = index / count
    match = _LINEAR_END.match(value)
    if match:
        a, b = float(match.group(1)), float(match.group(2))
        return _format_number(a + (b - a) * u)
    match = _LINEAR_LOOP.match(value)
    if match:
        a, b = float(match.group(1)), float(match.group(2))
        return _format_number(a + (b - a) * t)
    if "|" in value:
        choices = value.split("|")
        return choices[index % len(choices)]
    return value


def _parse_range(entry: Entry):
    text = entry.options.get("range")
    if text is None:
        if "%" in entry.output:
            raise ManifestError(f"{entry.where}: numbered output needs range=A-B")
        return [None]
    match = re.fullmatch(r"(\d+)-(\d+)", text)
    if not match or int(match.group(1)) > int(match.group(2)):
        raise ManifestError(f"{entry.where}: bad range '{text}'")
    return list(range(int(match.group(1)), int(match.group(2)) + 1))


def _parse_size(entry: Entry):
    text = entry.options.get("size")
    if text is None:
        return None
    match = re.fullmatch(r"(\d+)x(\d+)", text)
    if not match:
        raise ManifestError(f"{entry.where}: bad size '{text}', expected WxH")
    return int(match.group(1)), int(match.group(2))


def expand(entry: Entry, art_root: Path):
    """Turns one manifest entry into its concrete items, variables filled in."""
    numbers = _parse_range(entry)
    size = _parse_size(entry)
    items = []
    for index, number in enumerate(numbers):
        variables = {"i": str(number if number is not None else 0),
                     "t": _format_number(index / len(numbers)),
                     "u": _format_number(index / (len(numbers) - 1) if len(numbers) > 1 else 0)}
        for key, value in entry.options.items():
            if key in ("range", "size"):
                continue
            variables[key] = _frame_value(value, index, len(numbers))
        for key, value in list(variables.items()):
            if value.startswith("^"):
                variables[key] = _string_text(art_root, entry, value[1:])
            elif value.startswith("@"):
                included = (art_root / value[1:]).read_text(encoding="utf-8")
                variables[key] = fill(included, variables, f"{entry.where} ({value})")
        output = entry.output % number if number is not None else entry.output
        items.append(Item(output, entry.source, variables, size, entry.where))
    return items


def _string_text(art_root: Path, entry: Entry, key: str) -> str:
    """The text of `key` in the string file of the line's `lang` (en by default), escaped for SVG."""
    from .strings import read_texts  # strings imports this module
    lang = entry.options.get("lang", "en")
    path = art_root.parent / "Resources" / f"Localized_{lang}.xml"
    if not path.exists():
        raise ManifestError(f"{entry.where}: no string file {path.name} for lang={lang}")
    for text in read_texts(path):
        if text.key == key:
            return xml_escape(text.text)
    raise ManifestError(f"{entry.where}: {path.name} has no text \"{key}\"")


def fill(text: str, variables: dict, where: str) -> str:
    try:
        return string.Template(text).substitute(variables)
    except (KeyError, ValueError) as err:
        raise ManifestError(f"{where}: template variable {err} is not set") from None
