"""The letter lists the screens read: consonants.xml, vowels.xml,
numbers.xml and words.xml (every field an attribute)."""
import os

import cairo
import gi

from . import texts
from .output import attrs

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

ABOVE = set("ัิีึื็่้๊๋ํำ์")
UNDER = set("ุู")
TAIL = set("ฎฏฤฦญฐ")
TALL = set("ปฝฟฬใไโ")


def shape_type(text):
    """How a text reaches beyond the letter line: "under" (a sign below),
    "tail" (a letter with a tail below), "tall" (a letter rising above), or
    "above" (a sign above), in that order of weight; nothing otherwise."""
    chars = set(text)
    for kind, group in (("under", UNDER), ("tail", TAIL), ("tall", TALL), ("above", ABOVE)):
        if chars & group:
            return kind
    return None


def ink_shift(text, px=140, scale=0.6):
    """Pixel shifts that put the ink of text, drawn at px and scaled, on the
    centre of its text box (the practice picker's xShift and yShift)."""
    s = cairo.ImageSurface(cairo.FORMAT_A8, 8, 8)
    layout = PangoCairo.create_layout(cairo.Context(s))
    layout.set_font_description(Pango.FontDescription("Loma %dpx" % px))
    layout.set_text(text, -1)
    ink, log = layout.get_pixel_extents()
    dx = (log.x + log.width / 2) - (ink.x + ink.width / 2)
    dy = (log.y + log.height / 2) - (ink.y + ink.height / 2)
    sx, sy = int(round(dx * scale)), int(round(dy * scale))
    return (sx if abs(sx) >= 2 else None), (sy if abs(sy) >= 2 else None)


def write(path, root, tag, rows, comment):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- %s -->" % comment, "<%s>" % root]
    for r in rows:
        lines.append("  <%s %s/>" % (tag, attrs(r)))
    lines.append("</%s>" % root)
    with open(path, "w") as fh:
        fh.write("\n".join(lines) + "\n")


def consonant_rows():
    rows = []
    for r in texts.CONSONANTS:
        ch = r["symbol"]
        rows.append([("id", ord(ch)), ("key", ch), ("text", r["nameTh"].split(" ", 1)[1])])
    return rows


def speech_names():
    """The Thai subtitle line of each entry of the vowel speech list, by position from 1."""
    import xml.etree.ElementTree as ET
    path = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "data", "vowels.xml")
    return {i: v.get("th") for i, v in enumerate(ET.parse(path).getroot().iter("vowel"), 1)}


def vowel_rows():
    rows = []
    said = speech_names()
    for i, r in enumerate(texts.VOWEL_FORMS, 1):
        text = r["symbol"]
        # "sara ai mai muan": the sound, then the name of its stroke
        words = r["nameRtgs"].split(" ")
        words = words[1:] if words[0] == "sara" else words
        sound, stroke = words[0], " ".join(words[1:])
        gloss = "%s %s" % (texts.VOWEL_GLOSS[r["class"]], sound) + (" (%s)" % stroke if stroke else "")
        xs, ys = ink_shift(text.replace("-", "", 0), scale=0.6 if len(text) < 4 else 0.5)
        rows.append([("id", i), ("text", text), ("th", said.get(i, r["nameTh"])), ("pronoun", r["nameTh"]),
                     ("translation", gloss), ("type", shape_type(text)), ("xShift", xs), ("yShift", ys)])
    for k, r in enumerate(texts.TONES):
        text = r["symbol"]
        xs, ys = ink_shift(text)
        rows.append([("id", 33 + k), ("text", text), ("th", r["nameTh"]), ("pronoun", r["nameTh"]),
                     ("translation", texts.TONE_GLOSS[k]), ("type", "above"), ("xShift", xs), ("yShift", ys)])
    return rows


def number_rows():
    rows = []
    for n in list(range(1, 10)) + [0]:
        r = texts.NUMERALS[n]
        rows.append([("id", n), ("text", r["numberal"]), ("th", r["written"]), ("en", r["writtenEn"])])
    return rows


def word_rows():
    rows = []
    for i, r in enumerate(texts.CONSONANTS, 1):
        ch = r["symbol"]
        word = r["nameTh"].split(" ", 1)[1]
        rtgs = r["nameRtgs"].split(" ", 1)[1]
        rows.append([("id", i), ("text", word), ("label", ch), ("spriteId", ord(ch)), ("th", word),
                     ("pronoun", word), ("translation", r["meaning"]), ("en", rtgs), ("type", shape_type(word))])
    return rows


def write_all(assets):
    write(os.path.join(assets, "consonants.xml"), "consonants", "letter", consonant_rows(),
          "The 44 consonants in alphabet order: id the code point, key the letter, text its key word.")
    write(os.path.join(assets, "vowels.xml"), "vowels", "vowel", vowel_rows(),
          "Vowels 1-32 in the chart's numbering, then the tone marks 33-36; \"-\" stands where the "
          "consonant goes. type: how the text reaches beyond the letter line; xShift, yShift: px that "
          "centre its ink on a picker egg.")
    write(os.path.join(assets, "numbers.xml"), "numbers", "number", number_rows(),
          "The Thai numerals one to nine, then zero; id the value (it names the voice clip).")
    write(os.path.join(assets, "words.xml"), "words", "word", word_rows(),
          "The key words of the 44 consonants; spriteId: the consonant whose picture shows the word.")
