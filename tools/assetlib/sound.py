"""Sound recipes rendered with sox and encoded with lame.

An effect is a list of parts, each a sox effect chain run on silence (`sox -n`),
joined end to end (`cat`) or played together (`mix`), then an optional `post`
chain. A tune is a note list (see art/README.md): each voice is its notes end to
end, the voices are mixed, and the mix is made a seamless loop (see build_tune). Every sox run uses repeatable mode (-R) so
noise-based sounds come out the same on every build.
"""

import re
import shlex
import subprocess
from pathlib import Path

from .manifest import ManifestError, fill

RATE = "44100"
# Mono at 64 kbit/s keeps the repository small; the phone speaker is mono anyway.
LAME_ARGS = ["lame", "--quiet", "-m", "m", "-b", "64", "--resample", "44.1", "--noreplaygain"]
SILENCE_RMS = 0.003
# Repeatable mode fixes the seed of noise and of the dither every sox run adds.
SOX = ["sox", "-R"]


def run(args, where):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise ManifestError(f"{where}: {' '.join(args[:3])} ... failed: {result.stderr.strip()}")
    return result


def synth(chain: str, out: Path, where: str):
    run(SOX + ["-n", "-r", RATE, "-c", "1", "-b", "16", str(out)] + shlex.split(chain), where)


def stats(wav: Path, where: str):
    """(length in seconds, RMS amplitude) of a sound file, as sox measures them."""
    text = run(SOX + [str(wav), "-n", "stat"], where).stderr
    length = float(re.search(r"Length \(seconds\):\s*([\d.]+)", text).group(1))
    rms = float(re.search(r"RMS\s+amplitude:\s*([\d.]+)", text).group(1))
    return length, rms


def check_and_encode(wav: Path, out: Path, limits, where: str):
    length, rms = stats(wav, where)
    low, high = limits
    if not low <= length <= high:
        raise ManifestError(f"{where}: {out.name} lasts {length:.2f} s, outside {low}-{high} s")
    if rms < SILENCE_RMS:
        raise ManifestError(f"{where}: {out.name} is silent (RMS {rms:.4f})")
    out.parent.mkdir(parents=True, exist_ok=True)
    run(LAME_ARGS + [str(wav), str(out)], where)


def build_effect(item, work: Path, out: Path, limits):
    parts, mode, post = [], item.source, ""
    for key, value in item.variables.items():
        if key in ("i", "t", "u") or key.startswith("_"):
            continue
        if key == "post":
            post = fill(value, item.variables, item.where)
        elif key.startswith("p"):
            parts.append(fill(value, item.variables, item.where))
    if mode not in ("cat", "mix") or not parts:
        raise ManifestError(f"{item.where}: an effect is 'cat' or 'mix' with parts p1=... p2=...")
    stem = item.output.replace("/", "_")
    wavs = []
    for n, chain in enumerate(parts):
        wav = work / f"{stem}.{n}.wav"
        synth(chain, wav, item.where)
        wavs.append(str(wav))
    joined = work / f"{stem}.wav"
    run(SOX + (["-m"] if mode == "mix" and len(wavs) > 1 else []) + wavs + [str(joined)]
        + shlex.split(post), item.where)
    check_and_encode(joined, out, limits, item.where)


_NOTE = re.compile(r"^([A-G][#b]?\d|-):(\d+(?:\.\d+)?)$")


def parse_tune(path: Path):
    """Returns (beat seconds, tail chain, voices); a voice is (sound chain, [(note, beats)])."""
    tempo, tail, voices = None, "", []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        where = f"{path}:{number}"
        word, _, rest = text.partition(" ")
        if word == "tempo":
            tempo = float(rest)
        elif word == "tail":
            tail = rest.strip()
        elif word == "voice":
            voices.append((rest.strip(), []))
        elif voices:
            for token in text.split():
                match = _NOTE.match(token)
                if not match:
                    raise ManifestError(f"{where}: '{token}' is not NOTE:BEATS (e.g. E5:1 or -:2)")
                voices[-1][1].append((match.group(1), float(match.group(2))))
        else:
            raise ManifestError(f"{where}: notes before the first 'voice' line")
    if not tempo or not voices:
        raise ManifestError(f"{path}: a tune needs a tempo line and at least one voice")
    return 60.0 / tempo, tail, voices


# Where a loop joins (its last and first quarter second together) it keeps at
# least this share of the tune's loudness, so the music never dips there.
JOIN_SECONDS = 0.25
JOIN_MIN_SHARE = 0.2


def rms_of(wav: Path, start: float, length: float, where: str) -> float:
    text = run(SOX + [str(wav), "-n", "trim", f"{start:.4f}", f"{length:.4f}", "stat"], where).stderr
    return float(re.search(r"RMS\s+amplitude:\s*([\d.]+)", text).group(1))


def check_join(wav: Path, seconds: float, where: str):
    """Fails when the loop is much quieter where it joins than overall: a fade or a gap."""
    whole = rms_of(wav, 0, seconds, where)
    end, start = rms_of(wav, seconds - JOIN_SECONDS, JOIN_SECONDS, where), rms_of(wav, 0, JOIN_SECONDS, where)
    share = ((end * end + start * start) / 2) ** 0.5 / whole if whole else 0
    if share < JOIN_MIN_SHARE:
        raise ManifestError(f"{where}: where the loop joins it is at {share:.0%} of the tune's loudness; "
                            f"a loop must not fade or fall silent at its ends")


def build_tune(source: Path, work: Path, out: Path, limits, where: str):
    beat, tail, voices = parse_tune(source)
    if re.search(r"\bfade\b", tail):
        raise ManifestError(f"{source}: the tail of a loop must not fade (the loop would dip where it joins)")
    lengths = {round(sum(b for _, b in notes), 6) for _, notes in voices}
    if len(lengths) != 1:
        raise ManifestError(f"{source}: voices differ in length ({sorted(lengths)} beats)")
    stem = out.stem
    voice_wavs = []
    for v, (sound, notes) in enumerate(voices):
        note_wavs = []
        for n, (note, beats) in enumerate(notes):
            seconds = f"{beats * beat:.4f}"
            wav = work / f"{stem}.v{v}.n{n}.wav"
            if note == "-":
                synth(f"trim 0 {seconds}", wav, where)
            else:
                synth(fill(sound, {"d": seconds, "n": note}, f"{source} voice {v + 1}"), wav, where)
            note_wavs.append(str(wav))
        voice_wav = work / f"{stem}.v{v}.wav"
        run(SOX + note_wavs + [str(voice_wav)], where)
        voice_wavs.append(str(voice_wav))
    dry = work / f"{stem}.dry.wav"
    run(SOX + (["-m"] if len(voice_wavs) > 1 else []) + voice_wavs + [str(dry)], where)
    # The tune played twice through the tail (reverb, level), keeping the second
    # pass: its start already rings with the end of the pass before, so the loop
    # joins without a gap or a dip. Cut by samples, so the length is exact.
    samples = round(lengths.pop() * beat * int(RATE))
    wet = work / f"{stem}.wet.wav"
    run(SOX + [str(dry), str(dry), str(wet)] + shlex.split(tail), where)
    looped = work / f"{stem}.wav"
    run(SOX + [str(wet), str(looped), "trim", f"{samples}s", f"{samples}s"], where)
    check_join(looped, samples / int(RATE), where)
    check_and_encode(looped, out, limits, where)
