#!/usr/bin/python3
"""Sound effects and music of the game, synthesised from numbers.

Run from the repository root:  tools/make_sounds.py [filter...]
Writes every file of the sound table (assets/sounds/*.mp3, the one
tambourine.wav), the letter effects assets/sounds/effects/<cp>.mp3 and the
three music tracks assets/sounds/songs/{menu,map,write}.mp3 rendered from the
scores in tools/scores/. With arguments, only the files whose path contains
one of them. The output is the same on every run (no random numbers without
a fixed seed; sox without dither; lame is deterministic).

Loudness (ITU-R BS.1770, measured as tools/make_voices.py measures speech):
every effect at EFFECT_LUFS, every track at MUSIC_LUFS, peaks limited to
-1.5 dBFS. Speech is at -16 LUFS, so effects sit 2 LU and music 10 LU below it.
Mono, 22.05 kHz; MP3 at 48 kbit/s (effects) and 56 kbit/s (music).

  tools/make_sounds.py --measure FILE...
prints loudness, peak and length of any files.
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
import scipy.signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_voices import limit, loudness, write_wav  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "sounds")
SCORES = os.path.join(ROOT, "tools", "scores")
RATE = 22050
EFFECT_LUFS = -18.0
MUSIC_LUFS = -26.0
ENCODED_LU = 0.15

# The code points that have a letter animation (assets/sprites/<cp>.png),
# each with its letter effect.
LETTERS = ([cp for cp in range(0x0E01, 0x0E2F) if cp not in (0x0E24, 0x0E26)] + [0x0E24, 0x0E26]
           + [0x0E30, 0x0E31, 0x0E32, 0x0E33, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E38, 0x0E39,
              0x0E40, 0x0E41, 0x0E42, 0x0E43, 0x0E44, 0x0E45, 0x0E47, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C]
           + list(range(0x0E50, 0x0E5A)) + list(range(0x30, 0x3A)))


# --- building blocks --------------------------------------------------------

def t_axis(dur):
    return np.arange(int(dur * RATE)) / RATE


def env(dur, attack=0.005, decay=None, release=0.02):
    """An attack ramp, then exponential decay (time constant `decay`, or flat),
    and a release ramp at the end, so nothing clicks."""
    t = t_axis(dur)
    e = np.minimum(1.0, t / max(attack, 1e-4))
    if decay:
        e = e * np.exp(-np.maximum(0, t - attack) / decay)
    r = int(release * RATE)
    if r and len(e) > r:
        e[-r:] *= np.linspace(1, 0, r)
    return e


def sweep(f0, f1, dur, shape="exp"):
    """Instantaneous phase of a glide from f0 to f1 Hz."""
    t = t_axis(dur)
    if shape == "exp":
        f = f0 * (f1 / f0) ** (t / dur)
    else:
        f = f0 + (f1 - f0) * t / dur
    return 2 * np.pi * np.cumsum(f) / RATE


def sine(f, dur):
    return np.sin(2 * np.pi * f * t_axis(dur))


def bell(f, dur, decay=0.25):
    """A soft bell: a few inharmonic partials, the high ones dying first."""
    x = np.zeros(int(dur * RATE))
    for ratio, amp, dk in ((1.0, 1.0, 1.0), (2.76, 0.35, 0.45), (5.4, 0.15, 0.25), (2.0, 0.25, 0.7)):
        x += amp * sine(f * ratio, dur) * env(dur, 0.002, decay * dk)
    return x


def noise(dur, seed):
    return np.random.default_rng(seed).standard_normal(int(dur * RATE))


def band(x, lo, hi, order=2):
    b, a = scipy.signal.butter(order, [lo / (RATE / 2), min(hi / (RATE / 2), 0.99)], btype="band")
    return scipy.signal.lfilter(b, a, x)


def lowpass(x, f, order=2):
    b, a = scipy.signal.butter(order, f / (RATE / 2))
    return scipy.signal.lfilter(b, a, x)


def at(parts, total):
    """Mixes (start seconds, samples) parts into a buffer of `total` seconds."""
    x = np.zeros(int(total * RATE))
    for start, p in parts:
        i = int(start * RATE)
        n = min(len(p), len(x) - i)
        x[i:i + n] += p[:n]
    return x


def note_hz(name):
    """'C5', 'F#3', 'Bb4' -> Hz (A4 = 440)."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError("bad note " + name)
    semis = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[m.group(1)]
    semis += {"#": 1, "b": -1, "": 0}[m.group(2)] + 12 * (int(m.group(3)) - 4)
    return 440.0 * 2 ** (semis / 12)


# --- the effects of the sound table ---------------------------------------

def fx_click():
    x = sine(1800, 0.04) * env(0.04, 0.001, 0.008, 0.005)
    return x + 0.5 * band(noise(0.04, 1), 2000, 6000) * env(0.04, 0.0005, 0.003, 0.005)


def fx_drop():
    # a piece set down: a soft thud under a short pluck that falls
    thud = lowpass(noise(0.18, 2), 300) * env(0.18, 0.002, 0.03)
    pluck = np.sin(sweep(700, 330, 0.18)) * env(0.18, 0.002, 0.06)
    return 2.0 * thud + pluck


def fx_hightom():
    tom = np.sin(sweep(260, 170, 0.35)) * env(0.35, 0.002, 0.11)
    return tom + 0.3 * band(noise(0.35, 3), 800, 4000) * env(0.35, 0.001, 0.01)


def fx_negative():
    def buzz(f, dur):
        ph = 2 * np.pi * f * t_axis(dur)
        # a soft square: its odd harmonics up to 1.5 kHz over the fundamental
        square = sum(np.sin(k * ph) / k for k in range(1, int(1500 / f) + 1, 2))
        return (0.6 * square + np.sin(ph)) * env(dur, 0.005, None, 0.03)
    return at([(0.0, buzz(311, 0.16)), (0.2, buzz(233, 0.26))], 0.5)


def fx_tambourine():
    hits = []
    for k, start in enumerate((0.0, 0.12, 0.2, 0.32)):
        n = band(noise(0.3, 10 + k), 5000, 10000, 4)
        jingles = sum(sine(f, 0.3) for f in (5200, 6600, 7900, 9300)) * 0.05
        hits.append((start, (n + jingles) * env(0.3, 0.001, 0.05 if k < 3 else 0.09)))
    return at(hits, 0.62)


def fx_score():
    return at([(0.0, bell(note_hz("E6"), 0.3, 0.12)), (0.08, bell(note_hz("B6"), 0.4, 0.18))], 0.5)


def fx_success():
    notes = ["C5", "E5", "G5", "C6"]
    parts = [(i * 0.11, bell(note_hz(n), 0.6 if i == 3 else 0.3, 0.25 if i == 3 else 0.12))
             for i, n in enumerate(notes)]
    parts.append((0.33, 0.5 * bell(note_hz("E6"), 0.6, 0.25)))
    return at(parts, 1.0)


def fx_wink():
    x = np.sin(sweep(900, 2400, 0.16)) * env(0.16, 0.004, 0.07)
    return at([(0.0, x), (0.13, 0.6 * bell(note_hz("E7"), 0.2, 0.06))], 0.34)


def fx_rooster():
    # Four calls (cock-a-doodle-doo) of a bright, reedy voice: a sawtooth through
    # two formants, each call with its own pitch contour, the last long and falling.
    calls = [(0.0, 0.14, 520, 640), (0.18, 0.12, 600, 700), (0.34, 0.16, 720, 760), (0.56, 0.55, 800, 560)]
    parts = []
    for k, (start, dur, f0, f1) in enumerate(calls):
        ph = sweep(f0, f1, dur, "lin") + 0.04 * np.sin(2 * np.pi * 7 * t_axis(dur))
        # a sawtooth made of its harmonics below 10 kHz, so that none folds back
        saw = sum(np.sin(k * ph) / k for k in range(1, int(10000 / max(f0, f1)) + 1))
        voice = band(saw, 900, 1400) + 0.6 * band(saw, 2400, 3200)
        parts.append((start, voice * env(dur, 0.02, None, 0.06)))
    return at(parts, 1.2)


def fx_fail():
    # a sad trombone: three steps down, the last one wobbling
    def horn(f0, f1, dur, wobble=0.0):
        t = t_axis(dur)
        ph = sweep(f0, f1, dur, "lin") + wobble * np.sin(2 * np.pi * 5.5 * t)
        x = sum(np.sin(k * ph) / k for k in range(1, 6))
        return lowpass(x, 1600) * env(dur, 0.03, None, 0.08)
    return at([(0.0, horn(311, 303, 0.3)), (0.33, horn(294, 286, 0.3)),
               (0.66, horn(277, 262, 0.7, 1.2))], 1.42)


def fx_shutter():
    def snap(seed, lo, hi):
        return band(noise(0.05, seed), lo, hi) * env(0.05, 0.0005, 0.01)
    return at([(0.0, snap(20, 1500, 7000)), (0.09, 0.8 * snap(21, 800, 5000))], 0.18)


def fx_drawing():
    # a pencil on paper: scratchy band noise in strokes
    t = t_axis(0.9)
    strokes = 0.5 + 0.5 * np.sin(2 * np.pi * 3.3 * t - np.pi / 2)
    return band(noise(0.9, 30), 2500, 7000) * strokes * env(0.9, 0.03, None, 0.08)


def fx_cash():
    clack = band(noise(0.06, 40), 1000, 5000) * env(0.06, 0.0005, 0.01)
    ching = bell(note_hz("E6"), 0.7, 0.3) + 0.8 * bell(note_hz("G#6"), 0.7, 0.3) + 0.6 * bell(note_hz("B6"), 0.7, 0.3)
    return at([(0.0, clack), (0.07, ching)], 0.8)


def fx_tick():
    block = sine(2400, 0.05) * env(0.05, 0.0005, 0.006, 0.005) + 0.5 * sine(1200, 0.05) * env(0.05, 0.0005, 0.01, 0.005)
    return block


def fx_alarm():
    t = t_axis(1.4)
    gate = (np.sin(2 * np.pi * 16 * t) > 0).astype(float)
    gate = lowpass(gate, 200)
    ring = bell(2100, 1.4, 2.0) + 0.7 * bell(2500, 1.4, 2.0)
    return ring * gate * env(1.4, 0.01, None, 0.1)


def fx_heartbeat():
    def thump(f, dur):
        return np.sin(sweep(f, f * 0.6, dur)) * env(dur, 0.004, 0.05)
    return at([(0.0, thump(90, 0.2)), (0.2, 0.8 * thump(75, 0.25))], 0.6)


def pop(f0, f1, dur):
    return np.sin(sweep(f0, f1, dur)) * env(dur, 0.002, dur / 3, 0.01)


def fx_normal_pop():
    return pop(380, 900, 0.09)


def fx_high_pop():
    return pop(800, 1800, 0.08)


def fx_menu_pop():
    return at([(0.0, pop(500, 1100, 0.08)), (0.03, 0.4 * bell(note_hz("A6"), 0.2, 0.06))], 0.24)


def fx_beep():
    return sine(1000, 0.16) * env(0.16, 0.005, None, 0.02)


def fx_whistle():
    t = t_axis(0.7)
    trill = 0.6 + 0.4 * np.sin(2 * np.pi * 28 * t)
    ph = 2 * np.pi * np.cumsum(2900 + 120 * np.sin(2 * np.pi * 28 * t)) / RATE
    breath = 0.15 * band(noise(0.7, 50), 2500, 4000)
    return (np.sin(ph) * trill + breath) * env(0.7, 0.02, None, 0.08)


EFFECTS = {
    "click.mp3": fx_click, "drop.mp3": fx_drop, "hightom.mp3": fx_hightom,
    "negativebeep.mp3": fx_negative, "tambourine.wav": fx_tambourine, "score.mp3": fx_score,
    "success.mp3": fx_success, "wink.mp3": fx_wink, "rooster.mp3": fx_rooster, "fail.mp3": fx_fail,
    "shutter.mp3": fx_shutter, "drawing.mp3": fx_drawing, "cash.mp3": fx_cash, "tick.mp3": fx_tick,
    "alarm-clock.mp3": fx_alarm, "heartbeat.mp3": fx_heartbeat, "normal-pop.mp3": fx_normal_pop,
    "high-pop.mp3": fx_high_pop, "menu-pop.mp3": fx_menu_pop, "beep.mp3": fx_beep, "whistle.mp3": fx_whistle,
}

# The pentatonic steps a letter effect is built on (C D E G A over two octaves).
PENTATONIC = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6"]


def fx_letter(i):
    """The sparkle of a letter animation: three bell notes going up, starting on
    a step picked by the letter's position, so neighbouring letters differ."""
    base = i % 5
    steps = [base, base + 2, base + 4] if i % 2 == 0 else [base, base + 1, base + 3]
    parts = [(k * 0.09, bell(note_hz(PENTATONIC[s]), 0.45, 0.12 + 0.06 * k)) for k, s in enumerate(steps)]
    shimmer = np.sin(sweep(2000, 4200, 0.3)) * env(0.3, 0.05, 0.08) * 0.15
    parts.append((0.05, shimmer))
    return at(parts, 0.7)


# --- music from a score -----------------------------------------------------

def marimba(f, dur):
    d = max(dur, 0.25)
    x = sine(f, d) * env(d, 0.003, 0.22) + 0.25 * sine(4 * f, d) * env(d, 0.002, 0.05)
    return x


def pluck_bass(f, dur):
    ph = 2 * np.pi * f * t_axis(dur)
    tri = 2 / np.pi * np.arcsin(np.sin(ph))
    return tri * env(dur, 0.008, dur * 0.6, 0.04)


def pad(f, dur):
    x = sum(sine(f * k, dur) / (k * k) for k in (1, 2, 3)) + 0.5 * sine(f * 1.003, dur)
    return x * env(dur, min(0.15, dur / 3), None, min(0.2, dur / 3))


def brush(_f, dur):
    d = min(dur, 0.12)
    return band(noise(d, int(_f)), 4000, 9000) * env(d, 0.001, 0.02)


INSTRUMENTS = {"marimba": (marimba, 0.5), "bass": (pluck_bass, 0.55), "pad": (pad, 0.12), "brush": (brush, 0.1)}


class ScoreError(Exception):
    pass


def read_score(path):
    """A score: `loop_ms`, `intro_beats`, `loop_beats`, then `voice <instrument>`
    lines each followed by note lines ("C5:1 E5:0.5 r:0.5", note:beats, r a rest,
    "C4+E4+G4:4" a chord; "x" a brush stroke); a line starting with "#" is a comment. Every voice fills intro_beats + loop_beats exactly."""
    head, voices = {}, []
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        if word in ("loop_ms", "intro_beats", "loop_beats"):
            head[word] = float(rest)
        elif word == "voice":
            voices.append((rest.strip(), []))
        else:
            for tok in line.split():
                name, _, beats = tok.partition(":")
                voices[-1][1].append((name, float(beats)))
    for inst, notes in voices:
        total = sum(b for _, b in notes)
        if abs(total - head["intro_beats"] - head["loop_beats"]) > 1e-6:
            raise ScoreError("%s: voice %s has %g beats, not %g" % (
                path, inst, total, head["intro_beats"] + head["loop_beats"]))
    return head, voices


def render_score(path):
    """The track of a score and its loop point in seconds. One beat is
    loop_ms / intro_beats, so the loop point falls on a beat. Notes that ring
    past the end are wrapped round to the loop point, so the repeat is seamless."""
    head, voices = read_score(path)
    beat = head["loop_ms"] / 1000 / head["intro_beats"]
    loop_at = head["loop_ms"] / 1000
    total = (head["intro_beats"] + head["loop_beats"]) * beat
    n = int(round(total * RATE))
    x = np.zeros(n)
    loop_i = int(round(loop_at * RATE))
    for inst, notes in voices:
        make, gain = INSTRUMENTS[inst]
        t = 0.0
        for name, beats in notes:
            if name != "r":
                for nm in name.split("+"):
                    f = note_hz(nm) if inst != "brush" else 7 + len(nm)
                    y = gain * make(f, beats * beat * (1.0 if inst == "pad" else 1.6))
                    i = int(round(t * beat * RATE))
                    k = min(len(y), n - i)
                    x[i:i + k] += y[:k]
                    # what rings past the end goes on from the loop point
                    rest = y[k:]
                    while len(rest):
                        m = min(len(rest), n - loop_i)
                        x[loop_i:loop_i + m] += rest[:m]
                        rest = rest[m:]
            t += beats
    return x, loop_at


# --- level, encode, check ---------------------------------------------------

_MIXER = None


def mixer_decode(path):
    """The file as the app's mixer decodes it (SDL2_mixer through ctypes,
    opened as engine/audio opens it: 44.1 kHz, 16 bit, stereo; folded to mono),
    at RATE. Short MP3 clips come out with the encoder's padding, which other
    decoders cut off; the loudness of a clip is what the app plays."""
    global _MIXER
    import ctypes
    if _MIXER is None:
        os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
        sdl = ctypes.CDLL("libSDL2-2.0.so.0")
        mix = ctypes.CDLL("libSDL2_mixer-2.0.so.0")
        sdl.SDL_Init(0x10)
        if mix.Mix_OpenAudio(44100, 0x8010, 2, 1024) != 0:
            sys.exit("make_sounds: SDL2_mixer does not open")

        class Chunk(ctypes.Structure):
            _fields_ = [("allocated", ctypes.c_int), ("abuf", ctypes.POINTER(ctypes.c_int16)),
                        ("alen", ctypes.c_uint32), ("volume", ctypes.c_uint8)]
        sdl.SDL_RWFromFile.restype = ctypes.c_void_p
        mix.Mix_LoadWAV_RW.restype = ctypes.POINTER(Chunk)
        mix.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
        mix.Mix_FreeChunk.argtypes = [ctypes.POINTER(Chunk)]
        _MIXER = (sdl, mix)
    sdl, mix = _MIXER
    chunk = mix.Mix_LoadWAV_RW(sdl.SDL_RWFromFile(path.encode(), b"rb"), 1)
    if not chunk:
        sys.exit("make_sounds: the mixer cannot read " + path)
    n = chunk.contents.alen // 2
    x = np.ctypeslib.as_array(chunk.contents.abuf, shape=(n,)).astype(np.float64) / 32768.0
    mix.Mix_FreeChunk(chunk)
    x = (x[0::2] + x[1::2]) / 2
    return scipy.signal.resample_poly(x, 1, 2)[: int(len(x) / 2)] if RATE * 2 == 44100 else x

def level(x, target):
    gain = 10 ** ((target - loudness(x, RATE)) / 20)
    for _ in range(10):
        y = limit(x * gain, RATE)
        off = target - loudness(y, RATE)
        if abs(off) < 0.01:
            break
        gain *= 10 ** (off / 20)
    return y


def write(x, rel, target, kbps):
    """Levels, encodes (MP3, or 16-bit WAV for a ".wav" name) and checks the
    file as the mixer decodes it, encoding again with the gain put right."""
    dest = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "level.wav")
        aim = target
        for _ in range(8):
            if rel.endswith(".wav"):
                write_wav(dest, level(x, aim), RATE)
            else:
                write_wav(wav, level(x, aim), RATE)
                subprocess.run(["lame", "--silent", "-m", "m", "-b", str(kbps), "--resample", "22.05", wav, dest],
                               check=True)
            off = target - loudness(mixer_decode(dest), RATE)
            if abs(off) < ENCODED_LU:
                return
            aim += off
    sys.exit("make_sounds: %s is %.2f LU off its loudness after encoding" % (rel, -off))


def write_track(rel, target, kbps):
    """A track whose decoded length is the score's, or as near to it as the
    mixer allows: SDL2_mixer drops the last 512 samples of some MP3s (which
    ones depends on where the last frame ends), so the track goes on past its
    end with the music that follows the loop point (what the repeat plays),
    by the amount that brings the mixer's copy closest to the score's length.
    The seam is then off by that difference (printed: about 9 ms at most)."""
    x, loop_at = render_score(os.path.join(SCORES, os.path.basename(rel)[:-4] + ".score"))
    n, loop_i = len(x), int(round(loop_at * RATE))
    dest = os.path.join(OUT, rel)
    best = None
    for extra in range(0, 1152, 32):
        write(np.concatenate([x, x[loop_i:loop_i + extra]]), rel, target, kbps)
        off = len(mixer_decode(dest)) - n
        if best is None or abs(off) < abs(best[1]):
            best = (extra, off)
        if abs(off) <= 32:
            break
    if best[0] != extra:
        write(np.concatenate([x, x[loop_i:loop_i + best[0]]]), rel, target, kbps)
    print("%s: the mixer's copy is %+d samples (%+.1f ms) off the score's length"
          % (rel, best[1], 1000.0 * best[1] / RATE))


def measure(paths):
    for p in paths:
        x = mixer_decode(p)
        print("%s: %.2f LUFS, peak %.1f dBFS, %.2f s" % (p, loudness(x, RATE), 20 * math.log10(np.max(np.abs(x))),
                                                         len(x) / RATE))


def main():
    if sys.argv[1:2] == ["--measure"]:
        measure(sys.argv[2:])
        return
    only = sys.argv[1:]
    jobs = [(rel, fn, EFFECT_LUFS, 48) for rel, fn in EFFECTS.items()]
    jobs += [("effects/%d.mp3" % cp, (lambda i=i: fx_letter(i)), EFFECT_LUFS, 48) for i, cp in enumerate(LETTERS)]
    for song in ("menu", "map", "write"):
        jobs.append(("songs/%s.mp3" % song, (lambda s=song: render_score(os.path.join(SCORES, s + ".score"))[0]),
                     MUSIC_LUFS, 56))
    made = 0
    for rel, fn, target, kbps in jobs:
        if only and not any(o in rel for o in only):
            continue
        if rel.startswith("songs/"):
            write_track(rel, target, kbps)
        else:
            write(fn(), rel, target, kbps)
        made += 1
    print("wrote %d sounds under %s" % (made, os.path.relpath(OUT, ROOT)))


if __name__ == "__main__":
    main()
