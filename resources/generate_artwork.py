#!/usr/bin/env python3
"""Generates the editor artwork of Torvane Quellos as PNG files.

Run from anywhere:

    python3 resources/generate_artwork.py [output-directory]

The images are written to resources/images/ next to this script unless an
output directory is given. Every image is RGBA, 8 bits per channel and not
interlaced. Shapes are evaluated at SS times the final resolution and reduced
with a Lanczos filter, so all edges come out anti-aliased. The random textures
use fixed seeds: running the script twice gives identical files.

Needs only Pillow and NumPy (Debian: python3-pil, python3-numpy).
"""

import math
import os
import sys

try:
    import numpy as np
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    # An interpreter from a version manager may shadow the system one, which
    # is where the Debian packages live; hand over to it once.
    system_python = "/usr/bin/python3"
    if os.path.exists(system_python) and os.path.realpath(sys.executable) != os.path.realpath(system_python):
        os.execv(system_python, [system_python] + sys.argv)
    raise

SS = 4  # supersampling factor

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
FONT_LIGHT = os.path.join(FONT_DIR, "DejaVuSans-ExtraLight.ttf")
FONT_BOOK = os.path.join(FONT_DIR, "DejaVuSans.ttf")


def rgb(hex_value):
    """0xRRGGBB -> float triple in 0..1."""
    return np.array([(hex_value >> 16) & 255, (hex_value >> 8) & 255, hex_value & 255], np.float32) / 255.0


# Colours shared with the code that draws over the artwork.
ARC_CREAM = rgb(0xFBF3E3)   # value arc of the knobs
GLOW_AMBER = rgb(0xFCE1B3)  # glow around the knobs
INK = rgb(0x9A8B7A)         # muted warm grey for printed captions
INK_DIM = rgb(0x6E6256)
BLACK = np.zeros(3, np.float32)

# Layout of the 980 x 980 design grid (design units = background pixels).
MAIN_CENTRE = (242 + 496 / 2, 254 + 500 / 2)        # (490, 504)
MAIN_PLATE = (287, 309.5, 406, 409)
GAIN_KNOBS = [(316, 97, 55, 55), (614, 97, 55, 55)]
GAIN_PLATES = [(315, 96, 57, 58), (613, 96, 57, 58)]
GAIN_VALUE_LABELS = [(309, 151, 69, 30), (607, 151, 69, 30)]
METERS = [(300.5, 103, 4, 45.5), (677.5, 103, 4, 45.5)]  # clip lamp + meter
ENGAGE = (438, 745, 105, 66)
SWEEP = 3 * math.pi / 4  # knob travel: -135 .. +135 degrees from twelve o'clock

# Radii of the main knob's rings, in design units from MAIN_CENTRE. The value
# arc that the knob draws spans 0.96 r .. r with r = (496 - 2 * 0.093 * 496) / 2.
ARC_OUTER = (496 - 2 * 0.093 * 496) / 2  # 201.9
ARC_INNER = 0.96 * ARC_OUTER              # 193.8


# --------------------------------------------------------------------------
# Drawing primitives
# --------------------------------------------------------------------------

def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


class Canvas:
    """Premultiplied float RGBA surface sampled at SS x the final size.

    Coordinates are given in final pixels; X and Y hold the centre of every
    sub-sample in those units.
    """

    def __init__(self, width, height, ss=SS):
        self.width, self.height, self.ss = width, height, ss
        rows, cols = height * ss, width * ss
        self.rgb = np.zeros((rows, cols, 3), np.float32)
        self.alpha = np.zeros((rows, cols), np.float32)
        xs = (np.arange(cols, dtype=np.float32) + 0.5) / ss
        ys = (np.arange(rows, dtype=np.float32) + 0.5) / ss
        self.X, self.Y = np.meshgrid(xs, ys)

    # coverage from a signed distance (negative inside), one sub-sample wide
    def cover(self, sdf):
        return np.clip(0.5 - sdf * self.ss, 0.0, 1.0)

    def over(self, colour, alpha):
        """Source-over with colour (triple or HxWx3) and alpha (scalar or HxW)."""
        alpha = np.asarray(alpha, np.float32)
        colour = np.asarray(colour, np.float32)
        if alpha.ndim == 2:
            a3 = alpha[..., None]
        else:
            a3 = alpha
        self.rgb *= 1.0 - a3
        self.rgb += colour * a3
        self.alpha *= 1.0 - alpha
        self.alpha += alpha

    def light(self, colour, amount):
        """Adds emitted light (screen blend), also where the surface is clear."""
        amount = np.asarray(amount, np.float32)
        a3 = amount[..., None] if amount.ndim == 2 else amount
        src = np.asarray(colour, np.float32) * a3
        self.rgb = self.rgb + src - self.rgb * src
        self.alpha = self.alpha + amount - self.alpha * amount

    def polar(self, cx, cy):
        """Distance from (cx, cy) and angle clockwise from twelve o'clock."""
        dx, dy = self.X - cx, self.Y - cy
        return np.hypot(dx, dy), np.arctan2(dx, -dy)

    def to_image(self):
        """Lanczos reduction to the final size, returned as an RGBA image."""
        size = (self.width, self.height)
        planes = []
        for plane in (self.rgb[..., 0], self.rgb[..., 1], self.rgb[..., 2], self.alpha):
            img = Image.fromarray(np.ascontiguousarray(plane, np.float32), "F")
            planes.append(np.asarray(img.resize(size, Image.LANCZOS), np.float32))
        r, g, b, a = planes
        a = np.clip(a, 0.0, 1.0)
        safe = np.where(a > 1e-6, a, 1.0)
        out = np.stack([r / safe, g / safe, b / safe, a], axis=-1)
        out[a <= 1e-6, :3] = 0.0
        return to_rgba8(out)


def to_rgba8(array):
    data = np.clip(np.rint(np.clip(array, 0.0, 1.0) * 255.0), 0, 255).astype(np.uint8)
    return Image.fromarray(data, "RGBA")


def sdf_circle(c, cx, cy, r):
    return np.hypot(c.X - cx, c.Y - cy) - r


def sdf_round_rect(c, cx, cy, half_w, half_h, radius):
    qx = np.abs(c.X - cx) - (half_w - radius)
    qy = np.abs(c.Y - cy) - (half_h - radius)
    outside = np.hypot(np.maximum(qx, 0.0), np.maximum(qy, 0.0))
    inside = np.minimum(np.maximum(qx, qy), 0.0)
    return outside + inside - radius


def sdf_segment(c, x0, y0, x1, y1, half_width):
    px, py = c.X - x0, c.Y - y0
    dx, dy = x1 - x0, y1 - y0
    h = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - dx * h, py - dy * h) - half_width


def sdf_arc(dist, angle, radius, half_width, a0, a1):
    """Ring of the given radius between angles a0 < a1 (clockwise from 12),
    with round ends."""
    mid = 0.5 * (a0 + a1)
    half = 0.5 * (a1 - a0)
    rel = np.abs(np.mod(angle - mid + math.pi, 2 * math.pi) - math.pi)  # 0..pi from the middle
    ring = np.abs(dist - radius) - half_width
    # distance to the nearer end cap where the angle runs past the arc
    ex = radius * np.sin(half)
    ey = radius * np.cos(half)
    px = dist * np.sin(rel)
    py = dist * np.cos(rel)
    cap = np.hypot(px - ex, py - ey) - half_width
    return np.where(rel <= half, ring, cap).astype(np.float32)


def box_blur_axis(a, radius, axis):
    if radius < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (radius + 1, radius)
    p = np.pad(a, pad, mode="edge")
    cs = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(cs, np.arange(2 * radius + 1, 2 * radius + 1 + n), axis=axis)
    lo = np.take(cs, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * radius + 1)).astype(np.float32)


def blur(a, sigma):
    """Approximate Gaussian blur (three box passes per axis); sigma in samples."""
    radius = max(1, int(round(math.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)))
    for _ in range(3):
        a = box_blur_axis(a, radius, 0)
        a = box_blur_axis(a, radius, 1)
    return a


def text_mask(c, pieces, cx, baseline, tracking=0.0):
    """Coverage of a line of text centred on cx with its baseline at `baseline`.

    pieces: list of (text, font_path, size) drawn one after the other, so one
    line may mix weights. tracking: extra space between letters, final pixels.
    """
    s = c.ss
    fonts = [(text, ImageFont.truetype(path, int(round(size * s)))) for text, path, size in pieces]
    glyphs = []
    x = 0.0
    for text, font in fonts:
        for ch in text:
            glyphs.append((x, ch, font))
            x += font.getlength(ch) + tracking * s
    width = x - tracking * s
    mask = Image.new("L", (c.width * s, c.height * s), 0)
    draw = ImageDraw.Draw(mask)
    x0 = cx * s - width / 2.0
    for gx, ch, font in glyphs:
        draw.text((x0 + gx, baseline * s), ch, font=font, fill=255, anchor="ls")
    return np.asarray(mask, np.float32) / 255.0, width / s


def shift(a, dx, dy, ss):
    """Moves a mask by (dx, dy) final pixels (whole sub-samples)."""
    return np.roll(np.roll(a, int(round(dy * ss)), axis=0), int(round(dx * ss)), axis=1)


def ring_noise(rng, r_max, step=0.25, smooth=2.0):
    """1-D noise over the radius, for concentric spun-metal rings."""
    n = int(r_max / step) + 8
    v = rng.standard_normal(n).astype(np.float32)
    v = box_blur_axis(box_blur_axis(v[None, :], int(smooth), 1), int(smooth), 1)[0]
    v /= max(1e-6, float(np.std(v)))
    return np.arange(n, dtype=np.float32) * step, v


# --------------------------------------------------------------------------
# Knob caps (drawn rotated by the knob component: keep lighting symmetric)
# --------------------------------------------------------------------------

def knob_cap(width, height, body, skirt_in, dish, ridges, pointer, seed, limit):
    """A machined knob cap centred in a width x height image.

    body: outer radius of the cap; skirt_in: radius where the knurled skirt
    meets the top face; dish: radius of the dark centre dish (0 for none);
    pointer: (r0, r1, half_width) of the lit pointer at twelve o'clock.
    limit: nothing is drawn beyond this radius, so that the value arc and its
    glow, which the knob component draws around the image, stay uncovered.
    The knob component turns the image, so all shading is rotationally
    symmetric except a faint two-lobed sheen of the spun metal.
    """
    c = Canvas(width, height)
    cx, cy = width / 2.0, height / 2.0
    dist, ang = c.polar(cx, cy)
    rng = np.random.default_rng(seed)
    unit = width / 499.0  # one main-knob pixel, in this image's pixels
    warm_white = np.array([1.0, 0.94, 0.86], np.float32)

    # contact shadow
    sd = dist - body
    shadow = 0.85 * np.clip(1.0 - sd / (7.0 * unit + 1.2), 0.0, 1.0) ** 2.0
    c.over(BLACK, shadow * (sd > -2))

    # knurled skirt: fine vertical ridges, lighter toward the top face
    t = np.clip((dist - skirt_in) / (body - skirt_in), 0.0, 1.0)
    base = np.array([0.095, 0.083, 0.074], np.float32)
    profile = 0.70 + 0.75 * (1.0 - t) ** 1.4
    ridge = (0.5 + 0.5 * np.sin(ang * ridges)) ** 2.5
    groove = (0.5 + 0.5 * np.sin(ang * ridges + math.pi)) ** 6
    skirt = base[None, None, :] * (profile * (1.0 - 0.35 * groove))[..., None]
    skirt += (0.085 * ridge * (1.0 - 0.5 * t))[..., None] * warm_white
    # outer rounded edge: darker lip with a thin rim light on it
    lip = smoothstep(body - 4.0 * unit - 0.4, body, dist)
    skirt = skirt * (1.0 - 0.5 * lip[..., None])
    rim = np.exp(-((dist - (body - 1.3 * unit - 0.3)) / (0.8 * unit + 0.3)) ** 2)
    skirt += (0.11 * rim)[..., None] * GLOW_AMBER
    c.over(skirt, c.cover(dist - body))

    # top face: dark spun metal with concentric rings and a soft sheen
    rr, rv = ring_noise(rng, body + 4, step=0.25 * unit + 0.05, smooth=3)
    rings = np.interp(dist, rr, rv).astype(np.float32)
    sheen = (0.5 + 0.5 * np.cos(2.0 * ang + 0.9)) ** 2
    face_t = np.clip(dist / skirt_in, 0.0, 1.0)
    face_base = np.array([0.110, 0.097, 0.087], np.float32)
    face = face_base[None, None, :] * (0.85 + 0.45 * face_t ** 2)[..., None]
    face += (0.011 * rings)[..., None]
    face += (0.085 * sheen * face_t ** 2)[..., None] * warm_white
    c.over(face, c.cover(dist - skirt_in))

    # polished chamfer on the face's edge: a crisp bright ring and a dark seam
    cham_r = skirt_in - 2.2 * unit - 0.2
    cham = np.exp(-((dist - cham_r) / (1.5 * unit + 0.3)) ** 2)
    c.light(warm_white * 0.55, cham * (0.55 + 0.45 * sheen))
    seam = np.exp(-((dist - (skirt_in + 0.3 * unit)) / (0.8 * unit + 0.3)) ** 2)
    c.over(BLACK, 0.7 * seam)

    if dish > 0:
        # recessed centre: darker, a shadow inside its rim and a lit lip outside
        dish_t = np.clip(dist / dish, 0.0, 1.0)
        dish_col = np.array([0.060, 0.052, 0.047], np.float32)
        dcol = dish_col[None, None, :] * (0.85 + 0.3 * dish_t ** 3)[..., None]
        dcol += (0.006 * rings)[..., None]
        dcol += (0.025 * sheen * dish_t ** 2)[..., None] * warm_white
        c.over(dcol, c.cover(dist - dish))
        inner_shadow = np.exp(-((dish - dist).clip(0) / (5.0 * unit + 0.4)) ** 2) * (dist < dish)
        c.over(BLACK, 0.6 * inner_shadow)
        lip = np.exp(-((dist - (dish + 1.5 * unit)) / (1.0 * unit + 0.3)) ** 2)
        c.light(warm_white * 0.45, 0.6 * lip * (0.5 + 0.5 * sheen))

    # pointer at twelve o'clock: engraved slot with a lit cream inlay
    r0, r1, hw = pointer
    slot = sdf_segment(c, cx, cy - r0, cx, cy - r1, hw + 1.2 * unit + 0.25)
    c.over(np.array([0.02, 0.017, 0.015], np.float32), 0.85 * c.cover(slot))
    inlay = sdf_segment(c, cx, cy - r0, cx, cy - r1, hw)
    glow = np.exp(-(np.maximum(inlay, 0.0) / (4.0 * unit + 0.8)) ** 2)
    c.light(GLOW_AMBER, 0.5 * glow * (dist < body))
    c.over(ARC_CREAM, c.cover(inlay))
    core = sdf_segment(c, cx, cy - r0, cx, cy - r1, hw * 0.35)
    c.light(np.array([1.0, 1.0, 0.97], np.float32), 0.5 * c.cover(core))

    # the pointer's line continues as a dark groove across the skirt
    notch = sdf_segment(c, cx, cy - (skirt_in + 1.5 * unit), cx, cy - (body - 0.5 * unit), hw * 0.7)
    c.over(np.array([0.015, 0.012, 0.010], np.float32), 0.9 * c.cover(notch) * (dist < body))

    keep = c.cover(dist - limit)
    c.rgb *= keep[..., None]
    c.alpha *= keep
    img = np.asarray(c.to_image()).copy()
    rows, cols = np.mgrid[0:height, 0:width]
    outside = np.hypot(cols + 0.5 - cx, rows + 0.5 - cy) > limit + 0.5
    img[outside] = 0  # drop the filter's ringing past the limit
    return Image.fromarray(img, "RGBA")


def main_knob():
    w, h = 499, 500
    return knob_cap(w, h, body=182.0, skirt_in=150.0, dish=120.0, ridges=100,
                    pointer=(127.0, 143.0, 3.4), seed=11, limit=0.38 * w)


def gain_knob():
    w = h = 55
    return knob_cap(w, h, body=18.0, skirt_in=14.0, dish=0.0, ridges=30,
                    pointer=(5.0, 12.2, 1.15), seed=12, limit=0.35 * w)


# --------------------------------------------------------------------------
# Plates (fixed; lit from above)
# --------------------------------------------------------------------------

def main_plate():
    w, h = 406, 409
    c = Canvas(w, h)
    # knob centre in plate coordinates
    cx, cy = MAIN_CENTRE[0] - MAIN_PLATE[0], MAIN_CENTRE[1] - MAIN_PLATE[1]
    dist, ang = c.polar(cx, cy)
    well_r = ARC_INNER - 0.3
    t = np.clip(dist / well_r, 0.0, 1.0)
    col = np.array([0.030, 0.026, 0.023], np.float32)[None, None, :] * (1.0 + 0.5 * (1.0 - t) ** 2)[..., None]
    c.over(col, c.cover(dist - well_r))
    # the wall of the well: darker toward the top, a lit lower lip
    dy = (c.Y - cy) / np.maximum(dist, 1e-3)
    wall = np.exp(-((well_r - dist).clip(0) / 7.0) ** 2) * (dist < well_r)
    c.over(BLACK, 0.5 * wall * (0.6 - 0.4 * dy))
    lip = np.exp(-((dist - (well_r - 1.0)) / 0.8) ** 2)
    c.light(GLOW_AMBER * 0.5, 0.22 * lip * np.clip(dy, 0.0, 1.0) ** 1.5)
    return c.to_image()


def gain_plate():
    w, h = 57, 58
    c = Canvas(w, h)
    # knob centre in plate coordinates (the same for both gain knobs)
    (kx, ky, kw, kh), (px, py, _, _) = GAIN_KNOBS[0], GAIN_PLATES[0]
    cx, cy = kx + kw / 2.0 - px, ky + kh / 2.0 - py  # (28.5, 28.5)
    dist, ang = c.polar(cx, cy)
    dy = (c.Y - cy) / np.maximum(dist, 1e-3)
    outer = 27.6
    arc_outer = (55 - 2 * 0.093 * 55) / 2.0
    arc_inner = 0.90 * arc_outer
    # bezel ring: machined, brighter on the upper half
    bez = np.array([0.16, 0.145, 0.13], np.float32)
    shade = (0.75 - 0.45 * dy)[..., None]
    c.over(bez * shade, c.cover(dist - outer))
    c.light(GLOW_AMBER * 0.4, 0.35 * np.exp(-((dist - (outer - 0.9)) / 0.5) ** 2) * np.clip(-dy, 0, 1))
    # recess
    rec_r = arc_outer + 2.2
    c.over(np.array([0.028, 0.024, 0.021], np.float32), c.cover(dist - rec_r))
    wall = np.exp(-((rec_r - dist).clip(0) / 2.0) ** 2) * (dist < rec_r)
    c.over(BLACK, 0.6 * wall * np.clip(0.5 - 0.5 * dy, 0, 1))
    # unlit track where the value arc runs
    track = sdf_arc(dist, ang, 0.5 * (arc_inner + arc_outer), 0.5 * (arc_outer - arc_inner), -SWEEP, SWEEP)
    c.over(np.array([0.085, 0.075, 0.066], np.float32), c.cover(track))
    return c.to_image()


# --------------------------------------------------------------------------
# Engage switch
# --------------------------------------------------------------------------

def engage(on):
    w, h = 105, 66
    c = Canvas(w, h)
    cx, cy = w / 2.0, h / 2.0
    bez = sdf_round_rect(c, cx, cy, 43.0, 24.5, 13.0)
    cap = sdf_round_rect(c, cx, cy, 37.5, 19.0, 9.5)
    ny = (c.Y - (cy - 24.5)) / 49.0  # 0 at the bezel's top, 1 at its bottom

    if on:
        halo = np.exp(-(np.maximum(bez, 0.0) / 6.5) ** 2) * (bez > -1)
        c.light(GLOW_AMBER, 0.42 * halo)
    # soft drop shadow under the bezel
    c.over(BLACK, 0.6 * np.clip(1.0 - np.maximum(sdf_round_rect(c, cx, cy + 2.0, 43.0, 24.5, 13.0), 0) / 4.0, 0, 1) ** 2
           * (bez > -1))
    # bezel: brushed dark metal, lit from above
    bez_col = np.array([0.19, 0.17, 0.152], np.float32)[None, None, :] * (1.1 - 0.75 * ny)[..., None]
    c.over(bez_col, c.cover(bez))
    top_edge = np.exp(-((bez + 0.9) / 0.55) ** 2) * np.clip(1.0 - 2.0 * ny, 0, 1)
    c.light(GLOW_AMBER * 0.6, 0.5 * top_edge)
    # gap around the cap
    c.over(np.array([0.012, 0.010, 0.009], np.float32), c.cover(cap - 1.6))

    icon_ring = sdf_arc(*c.polar(cx, cy + 1.0), 9.0, 1.35, math.radians(38), 2 * math.pi - math.radians(38))
    icon_bar = sdf_segment(c, cx, cy - 11.5, cx, cy - 2.0, 1.35)
    icon = np.minimum(icon_ring, icon_bar)
    cap_cov = c.cover(cap)
    dcap = np.hypot((c.X - cx) / 37.5, (c.Y - cy) / 19.0)
    if on:
        # lit translucent cap: warm light from behind, brightest in the middle
        base = np.array([0.40, 0.26, 0.12], np.float32)
        lit = base[None, None, :] + (np.exp(-dcap ** 2 / 0.45) * 0.62)[..., None] * GLOW_AMBER
        lit *= (1.05 - 0.25 * ny)[..., None]
        c.over(lit, cap_cov)
        inner_rim = np.exp(-((cap + 1.2) / 1.2) ** 2) * (cap < 0)
        c.light(GLOW_AMBER, 0.35 * inner_rim)
        # glyph in bright cream with bloom
        bloom = np.exp(-(np.maximum(icon, 0.0) / 3.0) ** 2)
        c.light(ARC_CREAM, 0.55 * bloom * cap_cov)
        c.over(np.array([1.0, 0.985, 0.95], np.float32), c.cover(icon))
    else:
        base = np.array([0.10, 0.088, 0.079], np.float32)
        dark = base[None, None, :] * (1.25 - 0.6 * ny)[..., None]
        c.over(dark, cap_cov)
        top_hi = np.exp(-((cap + 1.0) / 0.8) ** 2) * np.clip(1.0 - 2.2 * ny, 0, 1)
        c.light(np.array([1.0, 0.95, 0.88], np.float32), 0.10 * top_hi)
        # glyph engraved: dark groove with a faint lower edge
        c.light(np.array([1.0, 0.95, 0.88], np.float32), 0.05 * c.cover(shift(icon, 0, 0.7, SS)))
        c.over(np.array([0.36, 0.325, 0.29], np.float32), 0.9 * c.cover(icon))
    return c.to_image()


# --------------------------------------------------------------------------
# Resize button
# --------------------------------------------------------------------------

def resize_button(hover):
    w, h = 56, 55
    c = Canvas(w, h)
    ax, ay = 41.0, 40.0  # corner the grip lines run toward
    lines = None
    for k, reach in enumerate((6.0, 12.0, 18.0)):
        seg = sdf_segment(c, ax - reach, ay, ax, ay - reach, 1.15)
        lines = seg if lines is None else np.minimum(lines, seg)
    if hover:
        back = sdf_round_rect(c, 34.0, 33.0, 17.0, 17.0, 7.0)
        c.over(GLOW_AMBER, 0.08 * c.cover(back))
        glow = np.exp(-(np.maximum(lines, 0.0) / 3.0) ** 2)
        c.light(GLOW_AMBER, 0.5 * glow)
        c.over(ARC_CREAM, c.cover(lines))
    else:
        c.over(BLACK, 0.5 * c.cover(shift(lines, 0, 1.0, SS) - 0.3))
        c.over(np.array([0.60, 0.55, 0.49], np.float32), 0.85 * c.cover(lines))
    return c.to_image()


# --------------------------------------------------------------------------
# Window background
# --------------------------------------------------------------------------

def printed(c, pieces, cx, baseline, colour, alpha=1.0, tracking=0.0, glow=0.0):
    """Silkscreen text with a soft dark drop shadow (and optional warm bloom)."""
    mask, width = text_mask(c, pieces, cx, baseline, tracking)
    c.over(BLACK, 0.7 * blur(shift(mask, 0, 1.0, c.ss), 1.2 * c.ss))
    if glow > 0:
        c.light(GLOW_AMBER, glow * blur(mask, 5.0 * c.ss))
    c.over(colour, alpha * mask)
    return width


def background():
    W = H = 980
    c = Canvas(W, H)
    X, Y = c.X, c.Y
    mx, my = MAIN_CENTRE
    dist, ang = c.polar(mx, my)

    # base: warm charcoal, a little lighter around the big knob, darker edges
    base = np.array([0.082, 0.068, 0.058], np.float32)
    lift = np.exp(-(dist / 420.0) ** 2)
    vign = np.clip(np.hypot((X - 490) / 560.0, (Y - 490) / 560.0), 0, 1.4)
    k = (0.80 + 0.42 * lift - 0.30 * vign ** 2.5)
    c.over(base[None, None, :] * k[..., None], 1.0)

    # faceplate: a raised panel with a soft edge and a thin lit upper rim
    inset = 12.0
    plate = sdf_round_rect(c, 490, 490, 490 - inset, 490 - inset, 22.0)
    c.over(BLACK, 0.55 * np.clip(1 - np.maximum(plate, 0) / 10.0, 0, 1) * (plate > 0))
    c.over(np.array([0.010, 0.008, 0.007], np.float32), 0.6 * c.cover(np.abs(plate + 0.5) - 0.5))
    ny = Y / 980.0
    rim = np.exp(-((plate + 1.8) / 0.7) ** 2)
    c.light(GLOW_AMBER, 0.10 * rim * np.clip(1.1 - 1.6 * ny, 0.1, 1))

    # main knob bay: a shallow recess that the knob sits in
    bay_r = 262.0
    bay_shadow = np.exp(-((bay_r - dist).clip(0) / 26.0) ** 2) * (dist < bay_r)
    c.over(BLACK, 0.28 * bay_shadow * np.clip(0.75 - 0.5 * (Y - my) / np.maximum(dist, 1), 0, 1))
    bay_lip = np.exp(-((dist - bay_r - 1.0) / 1.1) ** 2)
    c.light(GLOW_AMBER, 0.07 * bay_lip * np.clip((Y - my) / np.maximum(dist, 1) + 0.3, 0, 1))
    c.over(np.array([0.02, 0.017, 0.015], np.float32), 0.5 * np.exp(-((dist - bay_r + 0.6) / 0.8) ** 2))

    # arc track: the channel in which the value arc lights up
    track_mid = 0.5 * (ARC_INNER + ARC_OUTER)
    track_hw = 0.5 * (ARC_OUTER - ARC_INNER)
    channel = sdf_arc(dist, ang, track_mid, track_hw + 2.2, -SWEEP - 0.012, SWEEP + 0.012)
    c.over(np.array([0.018, 0.015, 0.013], np.float32), c.cover(channel))
    track = sdf_arc(dist, ang, track_mid, track_hw, -SWEEP, SWEEP)
    c.over(np.array([0.060, 0.052, 0.046], np.float32), c.cover(track))
    # the well edge between plate and track, so the area outside the plate
    # still reads as part of the recess
    well = c.cover(dist - (ARC_INNER + 1.0))
    c.over(np.array([0.026, 0.022, 0.020], np.float32), well * (np.abs(ang) > SWEEP + 0.02))
    outer_lip = np.exp(-((dist - (ARC_OUTER + 3.6)) / 0.8) ** 2)
    c.light(GLOW_AMBER, 0.08 * outer_lip * np.clip((Y - my) / np.maximum(dist, 1) + 0.2, 0, 1))

    # scale: eleven ticks from 0 to 100 %, longer ones at 0, 50 and 100
    for i in range(11):
        a = -SWEEP + i * (2 * SWEEP / 10)
        major = i in (0, 5, 10)
        r0, r1 = (238.0, 252.0) if major else (241.0, 249.0)
        sx, sy = math.sin(a), -math.cos(a)
        seg = sdf_segment(c, mx + sx * r0, my + sy * r0, mx + sx * r1, my + sy * r1, 1.3 if major else 0.9)
        c.over(BLACK, 0.6 * c.cover(shift(seg, 0, 1.0, SS)))
        c.over(INK if major else INK_DIM, 0.95 * c.cover(seg))
    for label, a in (("DRY", -SWEEP), ("WET", SWEEP)):
        r = 275.0
        lx, ly = mx + math.sin(a) * r, my - math.cos(a) * r
        printed(c, [(label, FONT_BOOK, 12.5)], lx, ly + 10.0, INK, tracking=3.0)

    # header: product name flanked by fine rules
    title_y = 58.0
    tw = printed(c, [("TORVANE ", FONT_BOLD, 25.0), ("QUELLOS", FONT_LIGHT, 25.0)], 490, title_y,
                 np.array([0.93, 0.88, 0.80], np.float32), tracking=7.5, glow=0.05)
    for side in (-1, 1):
        x_in = 490 + side * (tw / 2 + 26)
        x_out = 490 + side * 440
        lo, hi = min(x_in, x_out), max(x_in, x_out)
        line = c.cover(np.abs(Y - (title_y - 8.5)) - 0.5) * (X > lo) * (X < hi)
        fade = np.clip(1.0 - np.abs(X - x_in) / abs(x_out - x_in), 0, 1) ** 1.3
        c.over(INK, 0.55 * line * fade)
        dot = sdf_circle(c, x_in - side * 10.0, title_y - 8.5, 1.8)
        c.over(GLOW_AMBER, 0.8 * c.cover(dot))

    # gain sections: captions, meter slots and a calm zone for the value text
    for (kx, ky, kw, kh), (mxr, myr, mw, mh), cap, (vx, vy, vw, vh) in zip(
            GAIN_KNOBS, METERS, ("INPUT", "OUTPUT"), GAIN_VALUE_LABELS):
        gcx = kx + kw / 2.0
        printed(c, [(cap, FONT_BOOK, 11.5)], gcx, 81.0, INK, tracking=3.2)
        # recessed slot around the meter strip and its clip lamp
        slot = sdf_round_rect(c, mxr + mw / 2, myr + mh / 2, mw / 2 + 2.5, mh / 2 + 2.5, 2.5)
        c.over(np.array([0.012, 0.010, 0.009], np.float32), c.cover(slot))
        slot_lip = np.exp(-((slot - 0.6) / 0.6) ** 2) * ((Y - (myr + mh / 2)) > 0)
        c.light(GLOW_AMBER, 0.10 * slot_lip)
        # tiny level marks beside the slot (0 dB and -60 dB ends)
        side = -1 if cap == "INPUT" else 1
        for frac in (0.0, 60.0 / 66.0):
            ty = 114 + 34.5 - 34.5 * frac
            tx = mxr + (mw / 2) + side * 7.0
            c.over(INK_DIM, 0.8 * c.cover(sdf_segment(c, tx - 1.5, ty, tx + 1.5, ty, 0.55)))
        # a soft dark pad under the value text
        pad = sdf_round_rect(c, vx + vw / 2, vy + vh / 2, vw / 2 - 2, vh / 2 - 4, 8)
        c.over(BLACK, 0.22 * np.clip(1 - np.maximum(pad, 0) / 8.0, 0, 1))

    # engage switch: a recessed seat and its caption
    ex, ey, ew, eh = ENGAGE
    seat = sdf_round_rect(c, ex + ew / 2, ey + eh / 2, 47.5, 29.0, 16.0)
    c.over(np.array([0.030, 0.025, 0.022], np.float32), 0.85 * c.cover(seat))
    seat_lip = np.exp(-((seat - 0.8) / 0.7) ** 2) * np.clip((Y - (ey + eh / 2)) / 29.0, 0, 1)
    c.light(GLOW_AMBER, 0.12 * seat_lip)
    printed(c, [("ENGAGE", FONT_BOOK, 11.5)], ex + ew / 2, ey + eh + 25.0, INK, tracking=3.2)

    # footer: maker and product line
    foot_y = 930.0
    printed(c, [("BELVORIA", FONT_BOLD, 13.0)], 490, foot_y, np.array([0.80, 0.73, 0.64], np.float32),
            tracking=7.0)
    diamond = np.abs(X - 490) + np.abs(Y - (foot_y - 27.0)) - 4.0
    c.over(GLOW_AMBER, 0.85 * c.cover(diamond))
    printed(c, [("REVERSE DELAY", FONT_BOOK, 10.0)], 124, foot_y, INK_DIM, tracking=3.0)
    for side in (-1, 1):
        x0, x1 = 490 + side * 62, 490 + side * 210
        lo, hi = min(x0, x1), max(x0, x1)
        line = c.cover(np.abs(Y - (foot_y - 4.5)) - 0.5) * (X > lo) * (X < hi)
        fade = np.clip(1.0 - np.abs(X - x0) / abs(x1 - x0), 0, 1)
        c.over(INK_DIM, 0.45 * line * fade)

    img = c.to_image()

    # surface texture at final resolution (it would average out if sampled
    # finer): horizontal brushing plus a fine grain
    rng = np.random.default_rng(7)
    arr = np.asarray(img, np.float32) / 255.0
    streaks = rng.standard_normal((H, W)).astype(np.float32)
    streaks = box_blur_axis(box_blur_axis(streaks, 40, 1), 40, 1)
    streaks /= max(1e-6, float(np.std(streaks)))
    grain = rng.standard_normal((H, W)).astype(np.float32)
    tex = 0.006 * streaks + 0.004 * grain
    lum = arr[..., :3].mean(axis=-1, keepdims=True)
    weight = np.clip(1.0 - 2.5 * lum, 0.2, 1.0)  # keep lit details clean
    arr[..., :3] += tex[..., None] * weight * np.array([1.0, 0.95, 0.88], np.float32)
    arr[..., 3] = 1.0
    return to_rgba8(arr)


# --------------------------------------------------------------------------

ARTWORK = [
    ("background.png", background, (980, 980)),
    ("main_plate.png", main_plate, (406, 409)),
    ("gain_plate.png", gain_plate, (57, 58)),
    ("main_knob.png", main_knob, (499, 500)),
    ("gain_knob.png", gain_knob, (55, 55)),
    ("engage_on.png", lambda: engage(True), (105, 66)),
    ("engage_off.png", lambda: engage(False), (105, 66)),
    ("resize.png", lambda: resize_button(False), (56, 55)),
    ("resize_hover.png", lambda: resize_button(True), (56, 55)),
]


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "images")
    os.makedirs(out_dir, exist_ok=True)
    for name, make, size in ARTWORK:
        img = make()
        if img.size != size or img.mode != "RGBA":
            raise RuntimeError("%s came out %s %s, expected %s RGBA" % (name, img.size, img.mode, size))
        path = os.path.join(out_dir, name)
        img.save(path, format="PNG", optimize=True)
        print("wrote %s (%d x %d)" % (path, size[0], size[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
