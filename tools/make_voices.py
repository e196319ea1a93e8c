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
length; finals k t p n m N j w.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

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
    "R": (-260, [(0.35, 650, 0.95)]),
}

# The 44 consonants: code point, letter name syllables as a teacher says them
# ("กอ ไก่" = the letter's syllable, then its key word).
CONSONANTS = [
    (0x0E01, "kO:/M | kai/L"),                 # กอ ไก่
    (0x0E02, "k_hO:/R | k_hai/L"),             # ขอ ไข่
    (0x0E03, "k_hO:/R | k_hu:at/L"),           # ฃอ ขวด
    (0x0E04, "k_hO:/M | k_hwa:j/M"),           # คอ ควาย
    (0x0E05, "k_hO:/M | k_hon/M"),             # ฅอ คน
    (0x0E06, "k_hO:/M | ra/H k_haN/M"),        # ฆอ ระฆัง
    (0x0E07, "NO:/M | Nu:/M"),                 # งอ งู
    (0x0E08, "tSO:/M | tSa:n/M"),              # จอ จาน
    (0x0E09, "tSO:/R | tSiN/L"),               # ฉอ ฉิ่ง
    (0x0E0A, "tSO:/M | tSa:N/H"),              # ชอ ช้าง
    (0x0E0B, "sO:/M | so:/F"),                 # ซอ โซ่
    (0x0E0C, "tSO:/M | tS@:/M"),               # ฌอ เฌอ
    (0x0E0D, "jO:/M | jiN/R"),                 # ญอ หญิง
    (0x0E0E, "dO:/M | tSa/H da:/M"),           # ฎอ ชฎา
    (0x0E0F, "tO:/M | pa/L tak/L"),            # ฏอ ปฏัก
    (0x0E10, "t_hO:/R | t_ha:n/R"),            # ฐอ ฐาน
    (0x0E11, "t_hO:/M | mon/M t_ho:/M"),       # ฑอ มณโฑ
    (0x0E12, "t_hO:/M | p_hu:/F t_hau/F"),     # ฒอ ผู้เฒ่า
    (0x0E13, "nO:/M | ne:n/M"),                # ณอ เณร
    (0x0E14, "dO:/M | dek/L"),                 # ดอ เด็ก
    (0x0E15, "tO:/M | tau/L"),                 # ตอ เต่า
    (0x0E16, "t_hO:/R | t_huN/R"),             # ถอ ถุง
    (0x0E17, "t_hO:/M | t_ha/H ha:n/R"),       # ทอ ทหาร
    (0x0E18, "t_hO:/M | t_hoN/M"),             # ธอ ธง
    (0x0E19, "nO:/M | nu:/R"),                 # นอ หนู
    (0x0E1A, "bO:/M | bai/M ma:j/H"),          # บอ ใบไม้
    (0x0E1B, "pO:/M | pla:/M"),                # ปอ ปลา
    (0x0E1C, "p_hO:/R | p_hWN/F"),             # ผอ ผึ้ง
    (0x0E1D, "fO:/R | fa:/R"),                 # ฝอ ฝา
    (0x0E1E, "p_hO:/M | p_ha:n/M"),            # พอ พาน
    (0x0E1F, "fO:/M | fan/M"),                 # ฟอ ฟัน
    (0x0E20, "p_hO:/M | sam/R p_hau/M"),       # ภอ สำเภา
    (0x0E21, "mO:/M | ma:/H"),                 # มอ ม้า
    (0x0E22, "jO:/M | jak/H"),                 # ยอ ยักษ์
    (0x0E23, "rO:/M | rW:a/M"),                # รอ เรือ
    (0x0E25, "lO:/M | liN/M"),                 # ลอ ลิง
    (0x0E27, "wO:/M | wE:n/R"),                # วอ แหวน
    (0x0E28, "sO:/R | sa:/R la:/M"),           # ศอ ศาลา
    (0x0E29, "sO:/R | rW:/M si:/R"),           # ษอ ฤๅษี
    (0x0E2A, "sO:/R | sW:a/R"),                # สอ เสือ
    (0x0E2B, "hO:/R | hi:p/L"),                # หอ หีบ
    (0x0E2C, "lO:/M | tSu/L la:/M"),           # ฬอ จุฬา
    (0x0E2D, "?O:/M | ?a:N/L"),                # ออ อ่าง
    (0x0E2E, "hO:/M | nok/H hu:k/F"),          # ฮอ นกฮูก
]

SARA = "sa/L ra/L | "
# Vowel clips 1..32 in the chart's numbering, then the tone marks 33..36.
VOWELS = [
    SARA + "?a/L",            # 1 สระอะ
    SARA + "?a:/M",           # 2 สระอา
    SARA + "?i/L",            # 3 สระอิ
    SARA + "?i:/M",           # 4 สระอี
    SARA + "?W/L",            # 5 สระอึ
    SARA + "?W:/M",           # 6 สระอือ
    SARA + "?u/L",            # 7 สระอุ
    SARA + "?u:/M",           # 8 สระอู
    SARA + "?e/L",            # 9 สระเอะ
    SARA + "?e:/M",           # 10 สระเอ
    SARA + "?E/L",            # 11 สระแอะ
    SARA + "?E:/M",           # 12 สระแอ
    SARA + "?o/L",            # 13 สระโอะ
    SARA + "?o:/M",           # 14 สระโอ
    SARA + "?O/L",            # 15 สระเอาะ
    SARA + "?O:/M",           # 16 สระออ
    SARA + "?@/L",            # 17 สระเออะ
    SARA + "?@:/M",           # 18 สระเออ
    SARA + "?ia/L",           # 19 สระเอียะ
    SARA + "?i:a/M",          # 20 สระเอีย
    SARA + "?Wa/L",           # 21 สระเอือะ
    SARA + "?W:a/M",          # 22 สระเอือ
    SARA + "?ua/L",           # 23 สระอัวะ
    SARA + "?u:a/M",          # 24 สระอัว
    SARA + "?am/M",           # 25 สระอำ
    SARA + "?ai/M | ma:j/H mu:an/H",        # 26 สระใอ ไม้ม้วน
    SARA + "?ai/M | ma:j/H ma/H la:j/M",    # 27 สระไอ ไม้มลาย
    SARA + "?au/M",           # 28 สระเอา
    "rW/H",                   # 29 ฤ (รึ)
    "rW:/M",                  # 30 ฤๅ (รือ)
    "lW/H",                   # 31 ฦ (ลึ)
    "lW:/M",                  # 32 ฦๅ (ลือ)
    "ma:j/H ?e:k/L",          # 33 ไม้เอก
    "ma:j/H t_ho:/M",         # 34 ไม้โท
    "ma:j/H tri:/M",          # 35 ไม้ตรี
    "ma:j/H tSat/L ta/L wa:/M",  # 36 ไม้จัตวา
]

NUMBERS = {
    0: "su:n/R",     # ศูนย์
    1: "nWN/L",      # หนึ่ง
    2: "sO:N/R",     # สอง
    3: "sa:m/R",     # สาม
    4: "si:/L",      # สี่
    5: "ha:/F",      # ห้า
    6: "hok/L",      # หก
    7: "tSet/L",     # เจ็ด
    8: "pE:t/L",     # แปด
    9: "kau/F",      # เก้า
    10: "sip/L",     # สิบ
}

# Letter clips ("letters/<sha1 of the character>.mp3") for the characters
# that are not consonants: the vowel signs, marks and digits by their names.
MARKS = {
    "\u0E30": SARA + "?a/L",                      # ะ สระอะ
    "\u0E31": "ma:j/H han/R ?a/L ka:t/L",         # ั ไม้หันอากาศ
    "\u0E32": SARA + "?a:/M",                     # า สระอา
    "\u0E33": SARA + "?am/M",                     # ำ สระอำ
    "\u0E34": SARA + "?i/L",                      # ิ
    "\u0E35": SARA + "?i:/M",                     # ี
    "\u0E36": SARA + "?W/L",                      # ึ
    "\u0E37": SARA + "?W:/M",                     # ื
    "\u0E38": SARA + "?u/L",                      # ุ
    "\u0E39": SARA + "?u:/M",                     # ู
    "\u0E3A": "p_hin/M tu/H",                     # ฺ พินทุ
    "\u0E40": SARA + "?e:/M",                     # เ
    "\u0E41": SARA + "?E:/M",                     # แ
    "\u0E42": SARA + "?o:/M",                     # โ
    "\u0E43": SARA + "?ai/M | ma:j/H mu:an/H",    # ใ
    "\u0E44": SARA + "?ai/M | ma:j/H ma/H la:j/M",  # ไ
    "\u0E45": "la:k/F k_ha:N/F",                  # ๅ ลากข้าง
    "\u0E46": "ma:j/H ja/H mok/H",                # ๆ ไม้ยมก
    "\u0E47": "ma:j/H tai/L k_hu:/H",             # ็ ไม้ไต่คู้
    "\u0E48": "ma:j/H ?e:k/L",                    # ่
    "\u0E49": "ma:j/H t_ho:/M",                   # ้
    "\u0E4A": "ma:j/H tri:/M",                    # ๊
    "\u0E4B": "ma:j/H tSat/L ta/L wa:/M",         # ๋
    "\u0E4C": "ka:/M ran/M",                      # ์ การันต์
    "\u0E4D": "nik/H k_ha/H hit/L",               # ํ นิคหิต
    "\u0E24": "rW/H",                             # ฤ
    "\u0E26": "lW/H",                             # ฦ
    "\u0E2F": "pai/M ja:/M la:n/M nOj/H",         # ฯ ไปยาลน้อย
}


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


VOWEL_CHARS = set("aeiouWEO@")
SHORT_TEMPO = "1.3"  # short vowels are spoken this much faster than espeak's own length


def syllable(tmp, phonemes, tone, n):
    short = ":" not in phonemes
    if short and phonemes[-1] in VOWEL_CHARS:
        phonemes += "?"       # a short open syllable ends in a glottal stop
    raw = os.path.join(tmp, "raw%d.wav" % n)
    out = os.path.join(tmp, "syl%d.wav" % n)
    run(["espeak-ng", "-v", VOICE, "-s", SPEED, "-w", raw, "[[%s]]" % phonemes])
    dur = float(subprocess.run(["soxi", "-D", raw], check=True, capture_output=True, text=True).stdout)
    shift, bends = TONES[tone]
    trimmed = os.path.join(tmp, "trim%d.wav" % n)
    run(["sox", "-D", raw, "-r", str(RATE), trimmed, "silence", "1", "0.01", "1%",
         "reverse", "silence", "1", "0.01", "1%", "reverse"])
    dur = float(subprocess.run(["soxi", "-D", trimmed], check=True, capture_output=True, text=True).stdout)
    effects = []
    if short:
        effects += ["tempo", "-s", SHORT_TEMPO]
        dur /= float(SHORT_TEMPO)
    if shift:
        effects += ["pitch", str(shift)]
    bends = []
    last = 0.0
    for start, cents, end in bends:
        s, e = start * dur, end * dur
        bends.append("%.3f,%d,%.3f" % (s - last, cents, e - s))
        last = e
    effects += ["bend"] + bends
    run(["sox", "-D", trimmed, out] + effects)
    return out


def silence(tmp, seconds, n):
    path = os.path.join(tmp, "gap%d.wav" % n)
    run(["sox", "-D", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path, "trim", "0", "%.3f" % seconds])
    return path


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
        run(["sox", "-D"] + parts + [joined, "fade", "t", "0.01", "-0", "0.03", "norm", "-1"])
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        run(["lame", "--silent", "-m", "m", "-b", "48", "--resample", "22.05", joined, dest])


def sha1(ch):
    return hashlib.sha1(ch.encode("utf-8")).hexdigest()


def main():
    jobs = []
    for cp, name in CONSONANTS:
        jobs.append((name, os.path.join(OUT, "consonants", "%d.mp3" % cp)))
        jobs.append((name, os.path.join(OUT, "letters", sha1(chr(cp)) + ".mp3")))
    for i, name in enumerate(VOWELS, 1):
        jobs.append((name, os.path.join(OUT, "vowels", "%d.mp3" % i)))
    for n, name in NUMBERS.items():
        jobs.append((name, os.path.join(OUT, "numbers", "%d.mp3" % n)))
    for d in range(10):
        jobs.append((NUMBERS[d], os.path.join(OUT, "letters", sha1(chr(0x0E50 + d)) + ".mp3")))
        jobs.append((NUMBERS[d], os.path.join(OUT, "letters", sha1(str(d)) + ".mp3")))
    for ch, name in MARKS.items():
        jobs.append((name, os.path.join(OUT, "letters", sha1(ch) + ".mp3")))
    only = sys.argv[1:]
    for name, dest in jobs:
        if only and not any(o in dest for o in only):
            continue
        make_clip(name, dest)
    print("wrote %d clips under %s" % (len(jobs), OUT))


if __name__ == "__main__":
    main()
