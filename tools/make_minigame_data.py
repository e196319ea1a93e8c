#!/usr/bin/python3
"""Teaching data of the minigames, made from the consonants' key words of
assets/words.xml (each a word every Thai child learns with the alphabet,
with the picture of its consonant) and assets/consonants.xml:

  minigame4.xml   word:    id (code point), key (the consonant), text (its key word),
                           wordId (that word's row of words.xml)
  minigame3.xml   word:    id (word number: clip and subtitle row of words.xml),
                           text, spriteId (the picture), offsets (1-based
                           positions of the consonants that may be quizzed)
  minigame6.xml   word:    the same fields, offsets naming vowel characters
  minigame10.xml  letters/letter: similars (the consonants sharing one
                           initial sound), pronoun (the sound), class, id

Run from the repository root:  tools/make_minigame_data.py
"""
import os
import xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

CONSONANTS = set(chr(c) for c in range(0x0E01, 0x0E2F))
# ฤ and ฦ lie among the consonants' code points but are vowels (foundation/constants.h CONSONANTS).
CONSONANTS -= {chr(0x0E24), chr(0x0E26)}
# The vowel characters of the alphabet's vowel table (foundation/constants.h VOWELS).
VOWELS = set(chr(c) for c in (3632, 3633, 3634, 3635, 3636, 3637, 3638, 3639, 3640, 3641, 3648,
                              3649, 3650, 3651, 3652, 3655, 3656, 3657, 3658, 3659, 3660))

# Consonants of one initial sound, with its sound and class. id is a
# number no consonant has (the lure's identity in the sound grouping game).
GROUPS = [
    ("ข,ฃ,ค,ฅ,ฆ", "kh", "low", 1),
    ("จ,ฉ,ช,ฌ", "ch", "low", 2),
    ("ซ,ศ,ษ,ส", "s", "high", 3),
    ("ด,ฎ", "d", "mid", 4),
    ("ต,ฏ", "t", "mid", 5),
    ("ถ,ท,ธ,ฐ,ฑ,ฒ", "th", "low", 6),
    ("น,ณ", "n", "low", 7),
    ("ผ,พ,ภ", "ph", "low", 8),
    ("ฝ,ฟ", "f", "low", 9),
    ("ย,ญ", "y", "low", 10),
    ("ร", "r", "low", 11),
    ("ล,ฬ", "l", "low", 12),
    ("ห,ฮ", "h", "high", 13),
]


def write(name, root, rows):
    path = os.path.join(ASSETS, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write("<!-- Made by tools/make_minigame_data.py from words.xml and consonants.xml. -->\n")
        f.write("<%s>\n" % root)
        for tag, attrs in rows:
            f.write("  <%s %s/>\n" % (tag, " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in attrs)))
        f.write("</%s>\n" % root)


def main():
    letters = ET.parse(os.path.join(ASSETS, "consonants.xml")).getroot().findall("letter")
    words = ET.parse(os.path.join(ASSETS, "words.xml")).getroot().findall("word")
    # wordId: the 1-based row of the consonant's key word in words.xml (its
    # English meaning), found by the word's picture and text.
    rows = {}
    for i, w in enumerate(words):
        rows.setdefault((w.get("spriteId"), w.get("text")), i + 1)
    write("minigame4.xml", "words",
          [("word", [("id", l.get("id")), ("key", l.get("key")), ("text", l.get("text")),
                     ("wordId", rows[(l.get("id"), l.get("text"))])]) for l in letters])
    w3, w6 = [], []
    for w in words:
        text = w.get("text")
        if " " in text:
            continue
        base = [("id", w.get("id")), ("text", text), ("spriteId", w.get("spriteId"))]
        cons = [str(i + 1) for i, ch in enumerate(text) if ch in CONSONANTS]
        vows = [str(i + 1) for i, ch in enumerate(text) if ch in VOWELS]
        if cons:
            w3.append(("word", base + [("offsets", ",".join(cons))]))
        if vows:
            w6.append(("word", base + [("offsets", ",".join(vows))]))
    write("minigame3.xml", "words", w3)
    write("minigame6.xml", "words", w6)
    write("minigame10.xml", "letters",
          [("letter", [("similars", s), ("pronoun", p), ("class", c), ("id", i)]) for s, p, c, i in GROUPS])


if __name__ == "__main__":
    main()
