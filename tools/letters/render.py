"""Letter pictures: a glyph of the school-print font rendered to a coverage
array (0..1, rows top down), cropped to its ink with a margin."""
import cairo
import gi
import numpy as np

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

FONT = "Loma"
EM = 512          # px per em of the letter pictures
MARGIN = 40       # px of empty picture around the ink
NBSP = "\u00a0"   # base of a combining mark, so that no dotted circle is drawn
STEM = 38         # stem width of the font at EM, px (the width of restroked marks)


def is_combining(cp):
    return cp == 0x0E31 or 0x0E34 <= cp <= 0x0E3A or 0x0E47 <= cp <= 0x0E4E


def glyph_coverage(text, px):
    """Coverage of text drawn at px per em, cropped to its ink (no margin)."""
    probe = cairo.ImageSurface(cairo.FORMAT_A8, 8, 8)
    layout = PangoCairo.create_layout(cairo.Context(probe))
    opts = cairo.FontOptions()
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    opts.set_hint_style(cairo.HINT_STYLE_NONE)
    opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
    PangoCairo.context_set_font_options(layout.get_context(), opts)
    layout.set_font_description(Pango.FontDescription("%s %dpx" % (FONT, px)))
    layout.set_text(text, -1)
    ink, _ = layout.get_pixel_extents()
    w, h = ink.width + 8, ink.height + 8
    s = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    c = cairo.Context(s)
    layout = PangoCairo.create_layout(c)
    PangoCairo.context_set_font_options(layout.get_context(), opts)
    layout.set_font_description(Pango.FontDescription("%s %dpx" % (FONT, px)))
    layout.set_text(text, -1)
    c.translate(4 - ink.x, 4 - ink.y)
    PangoCairo.show_layout(c, layout)
    s.flush()
    a = np.frombuffer(bytes(s.get_data()), dtype=np.uint8).reshape(h, s.get_stride())[:, :w]
    return crop(a.astype(np.float64) / 255.0, 0)


def crop(cov, margin):
    """cov cut to its ink (coverage above 1/255) and padded by margin."""
    ys, xs = np.nonzero(cov > 1.0 / 255)
    y0, y1, x0, x1 = ys.min(), ys.max() + 1, xs.min(), xs.max() + 1
    out = np.zeros((y1 - y0 + 2 * margin, x1 - x0 + 2 * margin))
    out[margin:margin + y1 - y0, margin:margin + x1 - x0] = cov[y0:y1, x0:x1]
    return out


def letter_text(cp):
    return (NBSP if is_combining(cp) else "") + chr(cp)


def stroke_polylines(polys, width, shape):
    """Coverage of polylines drawn with a round pen of the given width on an
    array of the given shape (rows, cols)."""
    h, w = shape
    s = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_GRAY)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_width(width)
    for pts in polys:
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
        if len(pts) == 1:
            c.line_to(*pts[0])
        c.stroke()
    s.flush()
    a = np.frombuffer(bytes(s.get_data()), dtype=np.uint8).reshape(h, s.get_stride())[:, :w]
    return a.astype(np.float64) / 255.0
