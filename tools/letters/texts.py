"""Texts of the letters and the resource lists.

The consonant, vowel, tone and numeral names come from the chart data
(assets/data/glyphwood/*.xml, written by hand); the names of the single
vowel signs and marks, and the English glosses of the vowel forms, are
below."""
import os
import xml.etree.ElementTree as ET

from . import render

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GLYPHWOOD = os.path.join(ROOT, "assets", "data", "glyphwood")


def records(name):
    out = []
    for r in ET.parse(os.path.join(GLYPHWOOD, name + ".xml")).getroot().findall("record"):
        out.append({c.tag: (c.text or "") for c in r})
    return out


CONSONANTS = records("consonants")      # alphabet order
VOWEL_FORMS = records("vowels")         # the 32 vowel forms
TONES = records("tones")
NUMERALS = records("numbers")           # zero first

# Single vowel signs and marks: Thai name, RTGS, English gloss.
SIGNS = {
    0x0E30: ("สระอะ", "sara a", "short vowel a"),
    0x0E31: ("ไม้หันอากาศ", "mai han-akat", "short vowel a, written above"),
    0x0E32: ("สระอา", "sara a", "long vowel a"),
    0x0E33: ("สระอำ", "sara am", "vowel am"),
    0x0E34: ("สระอิ", "sara i", "short vowel i"),
    0x0E35: ("สระอี", "sara i", "long vowel i"),
    0x0E36: ("สระอึ", "sara ue", "short vowel ue"),
    0x0E37: ("สระอือ", "sara ue", "long vowel ue"),
    0x0E38: ("สระอุ", "sara u", "short vowel u"),
    0x0E39: ("สระอู", "sara u", "long vowel u"),
    0x0E40: ("สระเอ", "sara e", "vowel e, written before"),
    0x0E41: ("สระแอ", "sara ae", "vowel ae, written before"),
    0x0E42: ("สระโอ", "sara o", "vowel o, written before"),
    0x0E43: ("สระใอ ไม้ม้วน", "sara ai mai muan", "vowel ai (rolled stroke)"),
    0x0E44: ("สระไอ ไม้มลาย", "sara ai mai malai", "vowel ai (straight stroke)"),
    0x0E45: ("ลากข้าง", "lak khang", "lengthening sign of rue and lue"),
    0x0E47: ("ไม้ไต่คู้", "mai taikhu", "vowel shortener"),
    0x0E4C: ("ทัณฑฆาต", "thanthakhat", "silent letter mark"),
    0x0E24: ("ฤ (รึ)", "rue", "vowel rue"),
    0x0E26: ("ฦ (ลึ)", "lue", "vowel lue"),
}
TONE_GLOSS = ["first tone mark", "second tone mark", "third tone mark", "fourth tone mark"]
VOWEL_GLOSS = {"short": "short vowel", "long": "long vowel"}


def consonant(cp):
    i = cp - 0x0E01 - (cp > 0x0E24) - (cp > 0x0E26)
    return CONSONANTS[i]


def letter_texts(cp):
    """(label, pronoun, spelling, translation) of a letter data file."""
    ch = chr(cp)
    if 0x0E01 <= cp <= 0x0E2E and cp not in (0x0E24, 0x0E26):
        r = consonant(cp)
        return ch, r["nameTh"], r["nameRtgs"], r["meaning"]
    if 0x0E48 <= cp <= 0x0E4B:
        r = TONES[cp - 0x0E48]
        return "-" + ch, r["nameTh"], r["nameRtgs"], TONE_GLOSS[cp - 0x0E48]
    if 0x0E50 <= cp <= 0x0E59:
        r = NUMERALS[cp - 0x0E50]
        return ch, r["written"], r["rtgs"], r["writtenEn"]
    if 0x30 <= cp <= 0x39:
        r = NUMERALS[cp - 0x30]
        return ch, r["written"], r["rtgs"], r["writtenEn"]
    th, rtgs, gloss = SIGNS[cp]
    combining = render.is_combining(cp)
    spacing_after = cp in (0x0E30, 0x0E32, 0x0E33)
    label = ("-" + ch) if (combining or spacing_after) else (ch + "-" if 0x0E40 <= cp <= 0x0E44 else ch)
    return label, th, rtgs, gloss
