#!/usr/bin/python3
"""Teaching data of the minigames, made from the consonants' key words of
assets/words.xml (each a word every Thai child learns with the alphabet,
with the picture of its consonant) and assets/consonants.xml:

  minigame4.xml   word:    id (code point), key (the consonant), text (its key word),
                           wordId (that word's row of words.xml)
  minigame3.xml   word:    id (word number: clip and subtitle row of words.xml),
                           text, spriteId (the picture), offsets (1-based
                           positions of the consonants that may be quizzed)
  minigame6.xml   word:    the same fields, offsets naming the vowel signs, the
                           tone marks and the consonant letters that are parts
                           of the vowel (never thanthakhat)
  minigame10.xml  letters/letter: similars (the consonants sharing one
                           initial sound and class), pronoun (the sound), class, id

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
# Thanthakhat silences the letter under it: neither a vowel nor a tone mark, so
# fill the vowel never quizzes it.
THANTHAKHAT = "\u0E4C"

# Consonants of one initial sound and one class, with the sound and the class
# (the letters' own records in assets/data/glyphwood/consonants.xml): a group's
# letters share its syllable (the consonant with sara o ang in the class's
# tone), which clip n of consonants/pronounce/ says. The sound is romanised as
# the chart romanises initials (RTGS): จ is "ch" as ฉ ช ฌ are, and stands apart
# from them by its class (unaspirated, mid: "CH (mid)"). id is a number
# no consonant has (the lure's identity in the sound grouping game).
GROUPS = [
    ("ข,ฃ", "kh", "high"),
    ("ค,ฅ,ฆ", "kh", "low"),
    ("จ", "ch", "mid"),
    ("ฉ", "ch", "high"),
    ("ช,ฌ", "ch", "low"),
    ("ซ", "s", "low"),
    ("ศ,ษ,ส", "s", "high"),
    ("ด,ฎ", "d", "mid"),
    ("ต,ฏ", "t", "mid"),
    ("ถ,ฐ", "th", "high"),
    ("ท,ธ,ฑ,ฒ", "th", "low"),
    ("น,ณ", "n", "low"),
    ("ผ", "ph", "high"),
    ("พ,ภ", "ph", "low"),
    ("ฝ", "f", "high"),
    ("ฟ", "f", "low"),
    ("ย,ญ", "y", "low"),
    ("ร", "r", "low"),
    ("ล,ฬ", "l", "low"),
    ("ห", "h", "high"),
    ("ฮ", "h", "low"),
]


def vowel_forms():
    """The vowel forms of the chart data ("-" where the consonant goes)."""
    path = os.path.join(ASSETS, "data", "glyphwood", "vowels.xml")
    return [r.findtext("symbol") for r in ET.parse(path).getroot().findall("record")]


def vowel_parts(text, forms):
    """Positions (from 0) of the consonant letters that are parts of a vowel
    form in text: อ of เ-อ and เ-ือ, ย of เ-ีย, ว of -ัว (and of its closed form
    -ว-, as in ขวด, where the mai han-akat is dropped before a final)."""
    parts = set()
    shapes = []
    for f in forms:
        if "-" not in f or not any(ch in CONSONANTS for ch in f):
            continue
        shapes.append((f, False))
        if "\u0E31" in f:
            shapes.append((f.replace("\u0E31", ""), True))
    for form, closed in shapes:
        for start in range(len(text)):
            i, hits, ok = start, [], True
            for ch in form:
                if i >= len(text):
                    ok = False
                    break
                if ch == "-":
                    ok = text[i] in CONSONANTS
                    # a tone mark or a second consonant of a cluster may follow
                    i += 1
                elif text[i] == ch:
                    if ch in CONSONANTS:
                        hits.append(i)
                    i += 1
                else:
                    ok = False
                if not ok:
                    break
            if ok and closed and not (i < len(text) and text[i] in CONSONANTS):
                ok = False
            if ok and start > 0 and form[0] == "-" and text[start - 1] in "เแโใไ":
                ok = False
            if ok:
                parts.update(hits)
    return parts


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
    forms = vowel_forms()
    for w in words:
        text = w.get("text")
        if " " in text:
            continue
        base = [("id", w.get("id")), ("text", text), ("spriteId", w.get("spriteId"))]
        parts = vowel_parts(text, forms)
        cons = [str(i + 1) for i, ch in enumerate(text) if ch in CONSONANTS and i not in parts]
        # the vowel signs and tone marks, and the consonant letters that are
        # parts of the word's vowel (the อ of เ-อ and เ-ือ): what fill the
        # consonant leaves of the word, but for thanthakhat
        vows = [str(i + 1) for i, ch in enumerate(text)
                if (ch in VOWELS and ch != THANTHAKHAT) or i in parts]
        if cons:
            w3.append(("word", base + [("offsets", ",".join(cons))]))
        if vows:
            w6.append(("word", base + [("offsets", ",".join(vows))]))
    write("minigame3.xml", "words", w3)
    write("minigame6.xml", "words", w6)
    write("minigame10.xml", "letters",
          [("letter", [("similars", s), ("pronoun", p), ("class", c), ("id", i)])
           for i, (s, p, c) in enumerate(GROUPS, 1)])


if __name__ == "__main__":
    main()
