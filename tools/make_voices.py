#!/usr/bin/python3
"""Placeholder voice clips for the chart and the speech module.

Every clip is built from espeak-ng's Thai voice with phoneme input (its own
reading of Thai text is wrong for most names), one syllable at a time: each
syllable is synthesised flat, trimmed of silence, given its Thai tone by a
pitch shift and bend in sox, and the syllables are joined with short gaps.
The result is encoded as mono MP3 with lame.

Run from the repository root:  tools/make_voices.py
Writes under assets/modules/voices/. The output is the same on every run
(espeak-ng, sox without dither and lame are deterministic).

Notation of a name: syllables separated by blanks, each "phonemes/TONE" with
TONE one of M (mid), L (low), F (falling), H (high), R (rising); "|" marks a
longer pause between the words of a name (the letter and its key word).
Phonemes are espeak-ng mnemonics: k k_h N tS s j d t t_h n b p p_h f m r l w h
? and the vowels a a: i i: W W: u u: e e: E E: o o: O O: @ @: with ":" for
length; finals k t p n m N j w. "tS_h", the aspirated ch that espeak-ng's Thai
lacks, is made here (see aspirate()).

Every clip is brought to one integrated loudness (BS.1770, TARGET_LUFS). The run
stops, naming the clip, when a tone has no contour, a rising or falling syllable
does not move its pitch, or an encoded clip is off the loudness target.

  tools/make_voices.py --measure FILE...
prints what the checks measure, for any clips: loudness, peak, length, the
voice-onset time of the first syllable and the pitch track.
"""
import hashlib
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np
import scipy.ndimage
import scipy.signal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "modules", "voices")

VOICE = "th+f3"      # espeak-ng Thai with a female variant (about 190 Hz)
SPEED = "125"        # words per minute for one syllable
RATE = 22050
SYLLABLE_GAP = 0.05  # seconds between syllables of one word
WORD_GAP = 0.16      # seconds between the words of a name ("|")

# Tone shapes: a fixed shift (cents) plus a bend over part of the syllable.
# Thai tones: mid level, low level falling a little, falling from high,
# high level rising a little, rising from a low dip.
TONES = {
    "M": (0, [(0.55, -60, 0.95)]),
    "L": (-180, [(0.3, -180, 0.95)]),
    "F": (300, [(0.25, -800, 0.95)]),
    "H": (260, [(0.45, 160, 0.95)]),
    # the rise done by 0.7 of the voice, before the vowel dies away (a rise in
    # the fading end is barely heard)
    "R": (-260, [(0.2, 650, 0.7)]),
}

# The 44 consonants: code point, letter name syllables as a teacher says them
# ("กอ ไก่" = the letter's syllable, then its key word).
CONSONANTS = [
    (0x0E01, "กอ ไก่", "kO:/M | kai/L"),
    (0x0E02, "ขอ ไข่", "k_hO:/R | k_hai/L"),
    (0x0E03, "ฃอ ขวด", "k_hO:/R | k_hu:at/L"),
    (0x0E04, "คอ ควาย", "k_hO:/M | k_hwa:j/M"),
    (0x0E05, "ฅอ คน", "k_hO:/M | k_hon/M"),
    (0x0E06, "ฆอ ระฆัง", "k_hO:/M | ra/H k_haN/M"),
    (0x0E07, "งอ งู", "NO:/M | Nu:/M"),
    (0x0E08, "จอ จาน", "tSO:/M | tSa:n/M"),
    (0x0E09, "ฉอ ฉิ่ง", "tS_hO:/R | tS_hiN/L"),
    (0x0E0A, "ชอ ช้าง", "tS_hO:/M | tS_ha:N/H"),
    (0x0E0B, "ซอ โซ่", "sO:/M | so:/F"),
    (0x0E0C, "ฌอ เฌอ", "tS_hO:/M | tS_h@:/M"),
    (0x0E0D, "ญอ หญิง", "jO:/M | jiN/R"),
    (0x0E0E, "ฎอ ชฎา", "dO:/M | tS_ha/H da:/M"),
    (0x0E0F, "ฏอ ปฏัก", "tO:/M | pa/L tak/L"),
    (0x0E10, "ฐอ ฐาน", "t_hO:/R | t_ha:n/R"),
    (0x0E11, "ฑอ นางมณโฑ", "t_hO:/M | na:N/M mon/M t_ho:/M"),
    (0x0E12, "ฒอ ผู้เฒ่า", "t_hO:/M | p_hu:/F t_hau/F"),
    (0x0E13, "ณอ เณร", "nO:/M | ne:n/M"),
    (0x0E14, "ดอ เด็ก", "dO:/M | dek/L"),
    (0x0E15, "ตอ เต่า", "tO:/M | tau/L"),
    (0x0E16, "ถอ ถุง", "t_hO:/R | t_huN/R"),
    (0x0E17, "ทอ ทหาร", "t_hO:/M | t_ha/H ha:n/R"),
    (0x0E18, "ธอ ธง", "t_hO:/M | t_hoN/M"),
    (0x0E19, "นอ หนู", "nO:/M | nu:/R"),
    (0x0E1A, "บอ ใบไม้", "bO:/M | bai/M ma:j/H"),
    (0x0E1B, "ปอ ปลา", "pO:/M | pla:/M"),
    (0x0E1C, "ผอ ผึ้ง", "p_hO:/R | p_hWN/F"),
    (0x0E1D, "ฝอ ฝา", "fO:/R | fa:/R"),
    (0x0E1E, "พอ พาน", "p_hO:/M | p_ha:n/M"),
    (0x0E1F, "ฟอ ฟัน", "fO:/M | fan/M"),
    (0x0E20, "ภอ สำเภา", "p_hO:/M | sam/R p_hau/M"),
    (0x0E21, "มอ ม้า", "mO:/M | ma:/H"),
    (0x0E22, "ยอ ยักษ์", "jO:/M | jak/H"),
    (0x0E23, "รอ เรือ", "rO:/M | rW:a/M"),
    (0x0E25, "ลอ ลิง", "lO:/M | liN/M"),
    (0x0E27, "วอ แหวน", "wO:/M | wE:n/R"),
    (0x0E28, "ศอ ศาลา", "sO:/R | sa:/R la:/M"),
    (0x0E29, "ษอ ฤๅษี", "sO:/R | rW:/M si:/R"),
    (0x0E2A, "สอ เสือ", "sO:/R | sW:a/R"),
    (0x0E2B, "หอ หีบ", "hO:/R | hi:p/L"),
    (0x0E2C, "ฬอ จุฬา", "lO:/M | tSu/L la:/M"),
    (0x0E2D, "ออ อ่าง", "?O:/M | ?a:N/L"),
    (0x0E2E, "ฮอ นกฮูก", "hO:/M | nok/H hu:k/F"),
]

SARA = "sa/L ra/L | "
# Vowel clips 1..32 in the chart's numbering, then the tone marks 33..36.
VOWELS = [
    ("สระอะ", SARA + "?a/L"),
    ("สระอา", SARA + "?a:/M"),
    ("สระอิ", SARA + "?i/L"),
    ("สระอี", SARA + "?i:/M"),
    ("สระอึ", SARA + "?W/L"),
    ("สระอือ", SARA + "?W:/M"),
    ("สระอุ", SARA + "?u/L"),
    ("สระอู", SARA + "?u:/M"),
    ("สระเอะ", SARA + "?e/L"),
    ("สระเอ", SARA + "?e:/M"),
    ("สระแอะ", SARA + "?E/L"),
    ("สระแอ", SARA + "?E:/M"),
    ("สระโอะ", SARA + "?o/L"),
    ("สระโอ", SARA + "?o:/M"),
    ("สระเอาะ", SARA + "?O/L"),
    ("สระออ", SARA + "?O:/M"),
    ("สระเออะ", SARA + "?@/L"),
    ("สระเออ", SARA + "?@:/M"),
    ("สระเอียะ", SARA + "?ia/L"),
    ("สระเอีย", SARA + "?i:a/M"),
    ("สระเอือะ", SARA + "?Wa/L"),
    ("สระเอือ", SARA + "?W:a/M"),
    ("สระอัวะ", SARA + "?ua/L"),
    ("สระอัว", SARA + "?u:a/M"),
    ("สระอำ", SARA + "?am/M"),
    ("สระใอ ไม้ม้วน", SARA + "?ai/M | ma:j/H mu:an/H"),
    ("สระไอ ไม้มลาย", SARA + "?ai/M | ma:j/H ma/H la:j/M"),
    ("สระเอา", SARA + "?au/M"),
    ("รึ", "rW/H"),
    ("รือ", "rW:/M"),
    ("ลึ", "lW/H"),
    ("ลือ", "lW:/M"),
    ("ไม้เอก", "ma:j/H ?e:k/L"),
    ("ไม้โท", "ma:j/H t_ho:/M"),
    ("ไม้ตรี", "ma:j/H tri:/M"),
    ("ไม้จัตวา", "ma:j/H tSat/L ta/L wa:/M"),
]

NUMBERS = {
    0: ("ศูนย์", "su:n/R"),
    1: ("หนึ่ง", "nWN/L"),
    2: ("สอง", "sO:N/R"),
    3: ("สาม", "sa:m/R"),
    4: ("สี่", "si:/L"),
    5: ("ห้า", "ha:/F"),
    6: ("หก", "hok/L"),
    7: ("เจ็ด", "tSet/L"),
    8: ("แปด", "pE:t/L"),
    9: ("เก้า", "kau/F"),
    10: ("สิบ", "sip/L"),
}

# Letter clips ("letters/<sha1 of the character>.mp3") for the characters
# that are not consonants: the vowel signs, marks and digits by their names.
MARKS = {
    "\u0E30": ("สระอะ", SARA + "?a/L"),
    "\u0E31": ("ไม้หันอากาศ", "ma:j/H han/R ?a:/M ka:t/L"),
    "\u0E32": ("สระอา", SARA + "?a:/M"),
    "\u0E33": ("สระอำ", SARA + "?am/M"),
    "\u0E34": ("สระอิ", SARA + "?i/L"),
    "\u0E35": ("สระอี", SARA + "?i:/M"),
    "\u0E36": ("สระอึ", SARA + "?W/L"),
    "\u0E37": ("สระอือ", SARA + "?W:/M"),
    "\u0E38": ("สระอุ", SARA + "?u/L"),
    "\u0E39": ("สระอู", SARA + "?u:/M"),
    "\u0E3A": ("พินทุ", "p_hin/M t_hu/H"),
    "\u0E40": ("สระเอ", SARA + "?e:/M"),
    "\u0E41": ("สระแอ", SARA + "?E:/M"),
    "\u0E42": ("สระโอ", SARA + "?o:/M"),
    "\u0E43": ("สระใอ ไม้ม้วน", SARA + "?ai/M | ma:j/H mu:an/H"),
    "\u0E44": ("สระไอ ไม้มลาย", SARA + "?ai/M | ma:j/H ma/H la:j/M"),
    "\u0E45": ("ลากข้าง", "la:k/F k_ha:N/F"),
    "\u0E46": ("ไม้ยมก", "ma:j/H ja/H mok/H"),
    "\u0E47": ("ไม้ไต่คู้", "ma:j/H tai/L k_hu:/H"),
    "\u0E48": ("ไม้เอก", "ma:j/H ?e:k/L"),
    "\u0E49": ("ไม้โท", "ma:j/H t_ho:/M"),
    "\u0E4A": ("ไม้ตรี", "ma:j/H tri:/M"),
    "\u0E4B": ("ไม้จัตวา", "ma:j/H tSat/L ta/L wa:/M"),
    "\u0E4C": ("ทัณฑฆาต", "t_han/M t_ha/H k_ha:t/F"),
    "\u0E4D": ("นิคหิต", "nik/H k_ha/H hit/L"),
    "\u0E24": ("รึ", "rW/H"),
    "\u0E26": ("ลึ", "lW/H"),
    "\u0E2F": ("ไปยาลน้อย", "pai/M ja:/M la:n/M nOj/H"),
}


# The initial-sound groups of the sound grouping game, in the order of
# "minigame10.xml" when that file gives none: one group per initial sound and
# consonant class. Clip "consonants/pronounce/<n>.mp3" says group n's sound as
# the first syllable of its first letter's name (the consonant with sara o ang,
# in its class's tone); clip 0 (a letter in no group) is the bare vowel.
PRONOUNCE_GROUPS = [
    "ก", "ขฃ", "คฅฆ", "ง", "จ", "ฉ", "ชฌ", "ซ", "ศษส", "ญย", "ฎด", "ฏต", "ฐถ", "ฑฒทธ",
    "ณน", "บ", "ป", "ผ", "พภ", "ฝ", "ฟ", "ม", "ร", "ลฬ", "ว", "ห", "ฮ", "อ",
]
NO_GROUP = "?@:/M"
NO_GROUP_TEXT = "เออ"


def pronounce_groups():
    """The first letter of each group, in the order of assets/minigame10.xml
    when it is there (its `letter` records' `similars`), else PRONOUNCE_GROUPS."""
    path = os.path.join(ROOT, "assets", "minigame10.xml")
    if os.path.exists(path):
        import xml.etree.ElementTree as ET
        firsts = []
        for e in ET.parse(path).getroot().iter("letter"):
            similars = e.get("similars", "").replace(",", "").strip()
            if similars:
                firsts.append(similars[0])
        if firsts:
            return firsts
    return [g[0] for g in PRONOUNCE_GROUPS]


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class VoiceError(Exception):
    """A clip that would come out wrong: the run stops and names it."""


# --- Sound as numbers: WAV in and out, and the measurements the checks use ---

def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise VoiceError("%s: not 16-bit mono" % path)
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        return data.astype(np.float64) / 32768.0, w.getframerate()


def write_wav(path, x, rate):
    pcm = np.clip(np.round(x * 32768.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def decode(path):
    """Any file sox reads (the MP3 clips too) as mono samples at RATE."""
    raw = subprocess.run(["sox", "-D", path, "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16",
                          "-c", "1", "-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0


def k_weighting(rate):
    """The two biquads of the BS.1770 K-weighting (high shelf, then high pass),
    designed for any sample rate from their analogue prototypes (at 48 kHz they
    are the coefficients the recommendation lists)."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    highpass = ([1.0, -2.0, 1.0], [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf, highpass


def loudness(x, rate):
    """Integrated loudness of a mono clip in LUFS (ITU-R BS.1770-4): K-weighted
    mean square over 400 ms blocks every 100 ms, an absolute gate at -70 LUFS and
    a relative gate 10 LU below the mean of the blocks it passed. A clip shorter
    than one block is one block of its own length."""
    shelf, highpass = k_weighting(rate)
    y = scipy.signal.lfilter(*highpass, scipy.signal.lfilter(*shelf, x))
    block, step = int(0.4 * rate), int(0.1 * rate)
    if len(y) < block:
        power = np.array([np.mean(y * y)])
    else:
        power = np.array([np.mean(y[i:i + block] ** 2) for i in range(0, len(y) - block + 1, step)])
    lufs = lambda p: -0.691 + 10 * np.log10(p)
    power = power[power > 0]
    power = power[lufs(power) > -70]
    if not len(power):
        return -math.inf
    power = power[lufs(power) > lufs(np.mean(power)) - 10]
    return float(lufs(np.mean(power)))


def frames(x, rate, window=0.02, hop=0.0025):
    """Frame starts (s) and a matrix of frames."""
    w, h = int(window * rate), int(hop * rate)
    if len(x) < w:
        return np.zeros(0), np.zeros((0, w))
    starts = np.arange(0, len(x) - w + 1, h)
    return starts / rate, x[starts[:, None] + np.arange(w)[None, :]]


def periodicity(x, rate, fmin=70.0, fmax=450.0):
    """Per frame: start time, rms, the best normalised autocorrelation over the
    lags of fmin..fmax, and the pitch (Hz): the shortest lag that comes within
    OCTAVE_MARGIN of the best (a period's multiples correlate as well as it)."""
    t, f = frames(x, rate)
    f = f - f.mean(axis=1, keepdims=True)
    rms = np.sqrt(np.mean(f * f, axis=1))
    lags = np.arange(int(rate / fmax), int(rate / fmin) + 1)
    n = f.shape[1]
    r = np.zeros((len(t), len(lags)))
    for i, lag in enumerate(lags):
        a, b = f[:, :n - lag], f[:, lag:]
        r[:, i] = np.sum(a * b, axis=1) / np.sqrt(np.sum(a * a, axis=1) * np.sum(b * b, axis=1) + 1e-20)
    best = r.max(axis=1) if len(lags) else np.zeros(len(t))
    peak = np.zeros_like(r, dtype=bool)
    peak[:, 1:-1] = (r[:, 1:-1] >= r[:, :-2]) & (r[:, 1:-1] >= r[:, 2:])
    first = np.argmax(peak & (r >= OCTAVE_MARGIN * best[:, None]), axis=1)
    return t, rms, best, rate / lags[first]


OCTAVE_MARGIN = 0.95
VOICED_R = 0.9      # a frame is voiced when its autocorrelation peak is at least this ...
VOICED_LEVEL = 0.05  # ... and its rms at least this part of the loudest frame's
PITCH_R = 0.6       # a frame's pitch is read when its peak is at least this (a quick
                    # glide blurs the period within a frame)


def voicing(x, rate, threshold=VOICED_R):
    t, rms, r, pitch = periodicity(x, rate)
    voiced = (r >= threshold) & (rms >= VOICED_LEVEL * (rms.max() if len(rms) else 0))
    return t, voiced, pitch


def sound_onset(x):
    """Index of the first sample above 2 % of the clip's peak (the release burst)."""
    peak = np.max(np.abs(x)) if len(x) else 0
    return int(np.argmax(np.abs(x) > 0.02 * peak)) if peak > 0 else 0


def voice_onset(x, rate):
    """Seconds from the first sound to the first voiced frame (the voice-onset
    time of a syllable that starts with a consonant), or None without voicing."""
    t, voiced, _ = voicing(x, rate)
    if not voiced.any():
        return None
    return float(t[np.argmax(voiced)]) - sound_onset(x) / rate


def end_decay(x, rate, frame=0.005):
    """Seconds from the last 5 ms frame within 10 dB of the loudest to the last
    within 30 dB: how gently the clip ends (a glottal stop ends in 10-15 ms)."""
    n = int(frame * rate)
    rms = np.sqrt(np.mean(x[:len(x) // n * n].reshape(-1, n) ** 2, axis=1))
    if not len(rms) or rms.max() <= 0:
        return 0.0
    loud = np.nonzero(rms >= rms.max() * 10 ** (-10 / 20))[0][-1]
    faint = np.nonzero(rms >= rms.max() * 10 ** (-30 / 20))[0][-1]
    return (faint - loud) * frame


def pitch_track(x, rate, hop=0.05):
    """(seconds, Hz) of the voiced frames, one every `hop` seconds."""
    t, voiced, pitch = voicing(x, rate, PITCH_R)
    out, next_t = [], 0.0
    for ti, v, p in zip(t, voiced, pitch):
        if v and ti >= next_t:
            out.append((round(float(ti), 3), round(float(p))))
            next_t = ti + hop
    return out


# --- Syllables ---

VOWEL_CHARS = set("aeiouWEO@")
SHORT_TEMPO = "1.3"  # short vowels are spoken this much faster than espeak's own length
# A short a closed by a glide (ไ- ใ- "ai", เ-า "au") is a live syllable of full
# length: neither sped up nor closed by a glottal stop.
OFFGLIDES = ("ai", "au")
# espeak-ng's Thai voice has no aspirated affricate, and its aspirated stops
# are breathed so little that ผ พ come out near ป, ข ค near ก and ถ ท near ต
# (about 30 ms later voice): every aspirated onset, "tS_h" (ฉ ช ฌ), "p_h"
# (ผ พ ภ), "k_h" (ข ฃ ค ฅ ฆ) and "t_h" (ฐ ฑ ฒ ถ ท ธ), is made from the plain
# "tS", "p", "k", "t" with breath noise put between the release and the vowel.
ASPIRATED = {"tS_h": "tS", "p_h": "p", "k_h": "k", "t_h": "t"}
# Its unaspirated p lets some 30 ms pass between the release and the voice; a
# Thai ป is voiced within a few ms of it: the stretch between is cut to this.
PLAIN_P_ONSET = 0.008
ASPIRATION = 0.07        # seconds of breath noise
ASPIRATION_LEVEL = 0.6   # its rms, as a part of the affricate's release
SPLICE_FADE = 0.004      # cross-fade at the joins of the breath
SYLLABLE_FADE = 0.015    # fade-out at the end of every syllable
# espeak-ng stops a syllable within 10-15 ms, which sounds like the glottal stop
# of a short open vowel: a syllable that does not end in a stop (a long vowel,
# the glides of -ai and -ao, a nasal or glide final) dies away instead, by
# GLIDE_DROP dB over its last GLIDE_FADE seconds (evenly in dB, as a voice fades).
GLIDE_FADE = 0.1
GLIDE_DROP = 40.0


def vowel_length(phonemes):
    """"long", "glide" (a short a closed by a glide) or "short"."""
    if ":" in phonemes:
        return "long"
    if phonemes.endswith(OFFGLIDES):
        return "glide"
    return "short"


def contour(tone, dur, voice=0.0):
    """The sox bend arguments of a tone over a syllable of dur seconds whose
    voice starts `voice` seconds in: the bends are laid over the voiced part, so
    that a long voiceless onset (the breath of ห or of an aspirated stop) does
    not push the tone's move into the fading end. Every tone has a contour; an
    empty one would leave the syllable level."""
    _, bends = TONES[tone]
    bend_args, last = [], 0.0
    span = dur - voice
    for start, cents, end in bends:
        s, e = voice + start * span, voice + end * span
        bend_args.append("%.3f,%d,%.3f" % (s - last, cents, e - s))
        last = e
    if not bend_args:
        raise VoiceError("tone %s has an empty contour" % tone)
    return bend_args


def espeak(tmp, phonemes, n, tag, trim=True):
    """espeak-ng's flat reading of the phonemes as samples, trimmed of silence
    (which also takes the faint breath of a leading "h")."""
    raw = os.path.join(tmp, "raw%d%s.wav" % (n, tag))
    trimmed = os.path.join(tmp, "trim%d%s.wav" % (n, tag))
    run(["espeak-ng", "-v", VOICE, "-s", SPEED, "-w", raw, "[[%s]]" % phonemes])
    if not trim:
        return read_wav(raw)[0]
    run(["sox", "-D", raw, "-r", str(RATE), trimmed, "silence", "1", "0.01", "1%",
         "reverse", "silence", "1", "0.01", "1%", "reverse"])
    return read_wav(trimmed)[0]


def first_voiced(x):
    t, voiced, _ = voicing(x, RATE)
    if not voiced.any():
        raise VoiceError("no voicing found")
    return int(t[np.argmax(voiced)] * RATE)


def aspirate(release, breath):
    """The affricate syllable `release` with the breath noise of `breath` (the
    same syllable on an "h") put in before its vowel."""
    at = first_voiced(release)
    noise = breath[sound_onset(breath):first_voiced(breath)]
    noise = noise[-int(ASPIRATION * RATE):]
    if len(noise) < int(ASPIRATION * RATE) // 2:
        raise VoiceError("too little breath noise")
    level = np.sqrt(np.mean(release[:at] ** 2))
    noise = noise * (ASPIRATION_LEVEL * level / np.sqrt(np.mean(noise ** 2)))
    fade = int(SPLICE_FADE * RATE)
    ramp = 0.5 - 0.5 * np.cos(np.linspace(0, math.pi, fade))

    def join(a, b):
        mid = a[-fade:] * ramp[::-1] + b[:fade] * ramp
        return np.concatenate([a[:-fade], mid, b[fade:]])

    return join(join(release[:at + fade // 2], noise), release[at - fade // 2:])


def tighten(x, keep):
    """x with the stretch between its release and its voice cut to `keep` seconds."""
    onset, at = sound_onset(x), first_voiced(x)
    end = onset + int(keep * RATE)
    fade = int(SPLICE_FADE * RATE)
    if at - end <= fade:
        return x
    ramp = 0.5 - 0.5 * np.cos(np.linspace(0, math.pi, fade))
    mid = x[end:end + fade] * ramp[::-1] + x[at:at + fade] * ramp
    return np.concatenate([x[:end], mid, x[at + fade:]])


def syllable(tmp, phonemes, tone, n):
    length = vowel_length(phonemes)
    spoken = phonemes
    if length == "short" and phonemes[-1] in VOWEL_CHARS:
        spoken += "?"       # a short open syllable ends in a glottal stop
    onset = next((a for a in ASPIRATED if spoken.startswith(a)), None)
    try:
        if onset:
            rest = spoken[len(onset):]
            x = aspirate(espeak(tmp, ASPIRATED[onset] + rest, n, "a"), espeak(tmp, "h" + rest, n, "b", trim=False))
        elif spoken.startswith("p"):
            x = tighten(espeak(tmp, spoken, n, ""), PLAIN_P_ONSET)
        else:
            x = espeak(tmp, spoken, n, "")
    except VoiceError as e:
        raise VoiceError("syllable %s: %s" % (phonemes, e))
    flat = os.path.join(tmp, "flat%d.wav" % n)
    write_wav(flat, x, RATE)
    dur = len(x) / RATE
    try:
        voice = first_voiced(x) / RATE
    except VoiceError as e:
        raise VoiceError("syllable %s: %s" % (phonemes, e))
    out = os.path.join(tmp, "syl%d.wav" % n)
    shift, _ = TONES[tone]
    effects = []
    if length == "short":
        effects += ["tempo", "-s", SHORT_TEMPO]
        dur /= float(SHORT_TEMPO)
        voice /= float(SHORT_TEMPO)
    if shift:
        effects += ["pitch", str(shift)]
    effects += ["bend"] + contour(tone, dur, voice)
    # espeak-ng stops a vowel within a few ms: without a fade it ends in a click
    effects += ["fade", "t", "0", "-0", "%.3f" % SYLLABLE_FADE]
    run(["sox", "-D", flat, out] + effects)
    if not spoken.endswith(("?", "k", "t", "p")):
        y = read_wav(out)[0]
        k = min(len(y), int(GLIDE_FADE * RATE))
        y[len(y) - k:] *= 10 ** (-GLIDE_DROP * np.arange(k) / k / 20)
        write_wav(out, y, RATE)
    check_tone(out, phonemes, tone)
    return out


# A rising or falling tone must move the pitch by at least this many semitones
# from the first to the last quarter of the syllable's body: its frames with a
# readable pitch within BODY_DB of the loudest (not the faint tail of a dying
# vowel, where a move is barely heard).
TONE_MOVE = 3.0
BODY_DB = 12.0


def body_pitch(x, rate):
    """The pitch (Hz) of the frames of x's body, in order."""
    _, rms, r, pitch = periodicity(x, rate)
    if not len(rms):
        return []
    return list(pitch[(r >= PITCH_R) & (rms >= rms.max() * 10 ** (-BODY_DB / 20))])


def check_tone(path, phonemes, tone):
    if tone not in "RF":
        return
    track = body_pitch(read_wav(path)[0], RATE)
    q = max(1, len(track) // 4)
    if len(track) < 4:
        raise VoiceError("syllable %s/%s: too few voiced frames to measure its tone" % (phonemes, tone))
    move = 12 * math.log2(np.median(track[-q:]) / np.median(track[:q]))
    if (tone == "R" and move < TONE_MOVE) or (tone == "F" and move > -TONE_MOVE):
        raise VoiceError("syllable %s/%s: pitch moves %+.1f semitones" % (phonemes, tone, move))


def silence(tmp, seconds, n):
    path = os.path.join(tmp, "gap%d.wav" % n)
    run(["sox", "-D", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path, "trim", "0", "%.3f" % seconds])
    return path


# --- Loudness ---

TARGET_LUFS = -16.0  # every clip's integrated loudness
ENCODED_LU = 0.1     # how far the encoded clip may be off the target
CEILING = 10 ** (-1.5 / 20)  # sample peaks above -1.5 dBFS are limited
LIMIT_WINDOW = 0.005  # seconds over which the limiter's gain moves


def limit(x, rate):
    """x with its peaks above CEILING brought down by a smooth gain (at a peak the
    gain is at most what that peak needs; it moves over LIMIT_WINDOW)."""
    need = np.minimum(1.0, CEILING / np.maximum(np.abs(x), 1e-12))
    if need.min() >= 1.0:
        return x
    w = int(LIMIT_WINDOW * rate)
    gain = scipy.ndimage.minimum_filter1d(need, 2 * w + 1, mode="nearest")
    gain = scipy.ndimage.uniform_filter1d(gain, w + 1, mode="nearest")
    return x * np.minimum(gain, need)


def normalise(x, rate, target):
    """x at `target` LUFS, peaks limited; the gain is found again after limiting."""
    gain = 10 ** ((target - loudness(x, rate)) / 20)
    for _ in range(10):
        y = limit(x * gain, rate)
        off = target - loudness(y, rate)
        if abs(off) < 0.01:
            break
        gain *= 10 ** (off / 20)
    return y


def make_clip(name, dest):
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        n = 0
        for w, word in enumerate(name.split("|")):
            if w:
                parts.append(silence(tmp, WORD_GAP, n)); n += 1
            for s, syl in enumerate(word.split()):
                if s:
                    parts.append(silence(tmp, SYLLABLE_GAP, n)); n += 1
                ph, tone = syl.rsplit("/", 1)
                parts.append(syllable(tmp, ph, tone, n)); n += 1
        joined = os.path.join(tmp, "joined.wav")
        # a short fade at both ends keeps the joins and the edges click-free
        run(["sox", "-D"] + parts + [joined, "fade", "t", "0.01", "-0", "0.03"])
        x = read_wav(joined)[0]
        level = os.path.join(tmp, "level.wav")
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        # The encoder's low-pass takes some of the loudness (most in the
        # fricatives): the clip is encoded again with the gain put right.
        target = TARGET_LUFS
        for _ in range(10):
            write_wav(level, normalise(x, RATE, target), RATE)
            run(["lame", "--silent", "-m", "m", "-b", "48", "--resample", "22.05", level, dest])
            off = TARGET_LUFS - loudness(decode(dest), RATE)
            if abs(off) < ENCODED_LU:
                return
            target += off
        raise VoiceError("%.2f LU off the loudness target after encoding" % -off)


def sha1(ch):
    return hashlib.sha1(ch.encode("utf-8")).hexdigest()


def measure(paths):
    for path in paths:
        x = decode(path)
        vot = voice_onset(x, RATE)
        print("%s: %.2f LUFS, peak %.1f dBFS, %.2f s, voice onset %s, end decay %.0f ms" % (
            path, loudness(x, RATE), 20 * math.log10(np.max(np.abs(x))), len(x) / RATE,
            "none" if vot is None else "%.0f ms" % (vot * 1000), end_decay(x, RATE) * 1000))
        print("  pitch (s:Hz):", " ".join("%.2f:%d" % p for p in pitch_track(x, RATE)))


MANIFEST = os.path.join(OUT, "manifest.txt")
MANIFEST_HEAD = """\
# The voice clips and what each says: path under modules/voices/, the SHA-1 of
# the file, the Thai text it says, the phonemes it was made from. Written by
# tools/make_voices.py for the clips it makes; a recording that replaces a clip
# takes its line too, with its own SHA-1 (phonemes "-").
"""


def file_sha1(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def read_manifest():
    rows = {}
    if os.path.exists(MANIFEST):
        with open(MANIFEST, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                path, digest, text, phonemes = line.rstrip("\n").split("\t")
                rows[path] = (digest, text, phonemes)
    return rows


def write_manifest(rows):
    with open(MANIFEST, "w", encoding="utf-8") as f:
        f.write(MANIFEST_HEAD)
        for path in sorted(rows):
            f.write("%s\t%s\t%s\t%s\n" % ((path,) + rows[path]))


def jobs():
    """(Thai text, phonemes, destination) of every clip."""
    out = []
    for cp, text, name in CONSONANTS:
        out.append((text, name, os.path.join(OUT, "consonants", "%d.mp3" % cp)))
        out.append((text, name, os.path.join(OUT, "letters", sha1(chr(cp)) + ".mp3")))
    for i, (text, name) in enumerate(VOWELS, 1):
        out.append((text, name, os.path.join(OUT, "vowels", "%d.mp3" % i)))
    for n, (text, name) in NUMBERS.items():
        out.append((text, name, os.path.join(OUT, "numbers", "%d.mp3" % n)))
    for d in range(10):
        text, name = NUMBERS[d]
        out.append((text, name, os.path.join(OUT, "letters", sha1(chr(0x0E50 + d)) + ".mp3")))
        out.append((text, name, os.path.join(OUT, "letters", sha1(str(d)) + ".mp3")))
    for ch, (text, name) in MARKS.items():
        out.append((text, name, os.path.join(OUT, "letters", sha1(ch) + ".mp3")))
    names = {cp: (text, name) for cp, text, name in CONSONANTS}
    # the key words: "words/<n>.mp3" (record n of words.xml is consonant n's
    # key word) and the same clip as "words/<sha1 of the word>.mp3"
    import xml.etree.ElementTree as ET
    for e in ET.parse(os.path.join(ROOT, "assets", "words.xml")).getroot().iter("word"):
        text, name = names[ord(e.get("label"))]
        word, said = text.split(" ", 1)[1], name.split("|", 1)[1].strip()
        out.append((word, said, os.path.join(OUT, "words", "%s.mp3" % e.get("id"))))
        out.append((word, said, os.path.join(OUT, "words", sha1(e.get("text")) + ".mp3")))
    out.append((NO_GROUP_TEXT, NO_GROUP, os.path.join(OUT, "consonants", "pronounce", "0.mp3")))
    for n, first in enumerate(pronounce_groups(), 1):
        text, name = names[ord(first)]
        out.append((text.split(" ", 1)[0], name.split("|", 1)[0].strip(),
                    os.path.join(OUT, "consonants", "pronounce", "%d.mp3" % n)))
    return out


def main():
    if sys.argv[1:2] == ["--measure"]:
        measure(sys.argv[2:])
        return
    only = sys.argv[1:]
    manifest = read_manifest()
    made = 0
    for text, name, dest in jobs():
        if only and not any(o in dest for o in only):
            continue
        try:
            make_clip(name, dest)
        except VoiceError as e:
            write_manifest(manifest)  # the clips made so far; the failed one keeps its old line
            sys.exit("make_voices: %s: %s (\"%s\")" % (os.path.relpath(dest, ROOT), e, name))
        manifest[os.path.relpath(dest, OUT)] = (file_sha1(dest), text, name)
        made += 1
    # initial-sound clips of groups that are no longer there
    groups = len(pronounce_groups())
    for path in list(manifest):
        head, _, stem = path.rpartition("/")
        if head == "consonants/pronounce" and int(stem.split(".")[0]) > groups:
            if os.path.exists(os.path.join(OUT, path)):
                os.remove(os.path.join(OUT, path))
            del manifest[path]
    write_manifest(manifest)
    print("wrote %d clips under %s" % (made, OUT))


if __name__ == "__main__":
    main()
