"""The game's string files (`"key" = "text";` per line), read with the rules the game
itself reads them by, so the builder sees exactly the texts a player can be shown.
"""

from dataclasses import dataclass
from pathlib import Path

from .manifest import ManifestError

_COMMENTS = ("//", "/*", "*/")


@dataclass
class Text:
    key: str
    text: str   # line feeds already expanded
    where: str  # file:line


def _strip_blanks(s: str) -> str:
    return s.strip(" \t")


def parse_line(line: str):
    """(key, text) of one line, or None for a comment line or a line without '='."""
    line = line[:-1] if line.endswith("\r") else line
    if any(mark in line for mark in _COMMENTS) or "=" not in line:
        return None
    equals = line.index("=")
    # The character before '=' is the key's closing quote or a space.
    key = _strip_blanks(line[:max(equals - 1, 0)]).strip('"')
    value = _strip_blanks(line[equals + 1:]).lstrip('"').rstrip(";").rstrip('"')
    return key, value.replace("\\n", "\n")


def read_texts(path: Path):
    """The texts of a string file in file order; a repeated key keeps its first line, as in the game."""
    seen, texts = set(), []
    try:
        # Bytes, not text mode: the game splits on line feeds only and drops one trailing CR.
        content = path.read_bytes().decode("utf-8")
    except UnicodeDecodeError as err:
        raise ManifestError(f"{path}: not UTF-8 at byte {err.start}") from None
    for number, line in enumerate(content.split("\n"), 1):
        parsed = parse_line(line)
        if parsed is None or parsed[0] in seen:
            continue
        seen.add(parsed[0])
        texts.append(Text(parsed[0], parsed[1], f"{path}:{number}"))
    return texts


def drawn_characters(texts):
    """{character: first Text that uses it}; a line feed breaks the label and needs no glyph."""
    users = {}
    for text in texts:
        for char in text.text:
            if char != "\n":
                users.setdefault(char, text)
    return users
