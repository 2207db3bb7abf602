#!/usr/bin/env python3
"""Draws every picture of Crossrace as SVG text and rasterises it.

Usage: make_pictures.py OUTPUT_DIR WORK_DIR

Each picture is written as SVG into WORK_DIR, turned into PNG by rsvg-convert
and, for the opaque ones, into JPEG by ImageMagick's convert. Nothing random is
left to chance: every texture uses a seeded generator, and metadata that would
carry a date is stripped, so two runs give the same bytes.

The board pictures follow the board geometry of the game: a 15 x 15 grid of
32-pixel cells, cell (c, r) with c = 0..14 from the left and r = -7..+7 counted
upwards from the centre row; in the image, row r starts at y = 32 * (7 - r).
"""

import math
import os
import random
import subprocess
import sys

FONT = "Liberation Sans, DejaVu Sans, sans-serif"
INK = "#161616"

# Player colours, in player order: 1 Blue, 2 Yellow, 3 Green, 4 Red.
COLOURS = ("blue", "yellow", "green", "red")
TOKEN_RGB = {"blue": "#1f6fe0", "yellow": "#f5c400", "green": "#1c9e4a", "red": "#de2f2f"}
TOKEN_LIGHT = {"blue": "#8fc0ff", "yellow": "#fff1a0", "green": "#8fe8ae", "red": "#ff9f9f"}

# ---------------------------------------------------------------- geometry

CELL = 32


def cell_xy(c, r):
    """Top-left pixel of board cell (c, r)."""
    return CELL * c, CELL * (7 - r)


def track_cell(n):
    """Cell of track square n = 1..52, clockwise on the screen."""
    if 1 <= n <= 5:
        return 9, -(n + 2)
    if 6 <= n <= 9:
        return 14 - n, -7
    if 10 <= n <= 13:
        return 5, -(16 - n)
    if 14 <= n <= 18:
        return 18 - n, -2
    if 19 <= n <= 22:
        return 0, -(20 - n)
    if 23 <= n <= 26:
        return n - 22, 2
    if 27 <= n <= 31:
        return 5, n - 24
    if 32 <= n <= 35:
        return n - 26, 7
    if 36 <= n <= 39:
        return 9, 42 - n
    if 40 <= n <= 44:
        return n - 30, 2
    if 45 <= n <= 48:
        return 14, 46 - n
    if 49 <= n <= 52:
        return 62 - n, -2
    raise ValueError(n)


def lane_cell(colour, step):
    """Cell of home-lane step 1..6 of a colour."""
    return {
        "blue": (7, -7 + step),
        "yellow": (14 - step, 0),
        "green": (7, 7 - step),
        "red": (step, 0),
    }[colour]


ENTRY = {"blue": 9, "yellow": 48, "green": 35, "red": 22}

# The yards are the corners outside the cross, as (column, row) of their
# top-left cell; the slots are board-image points (screen y turned into
# y from the top of the board, whose bottom edge is at screen y 172).
YARD_CELL = {"blue": (0, -3), "yellow": (10, -3), "green": (10, 7), "red": (0, 7)}
SCREEN_SLOTS = {
    "blue": [(71, 245), (120, 245), (71, 294), (120, 294)],
    "yellow": [(407, 245), (358, 245), (407, 294), (358, 294)],
    "green": [(407, 580), (358, 580), (407, 531), (358, 531)],
    "red": [(71, 580), (120, 580), (71, 531), (120, 531)],
}
YARD_SLOTS = {k: [(x, 652 - y) for x, y in v] for k, v in SCREEN_SLOTS.items()}

# Which colour owns an arm; an arm is 5 x 5 cells given by column and row ranges.
ARMS = {
    "blue": (range(5, 10), range(-7, -2)),
    "red": (range(0, 5), range(-2, 3)),
    "green": (range(5, 10), range(3, 8)),
    "yellow": (range(10, 15), range(-2, 3)),
}


def check_geometry():
    """Refuses to draw boards whose track or lanes would overlap."""
    seen = {}
    for n in range(1, 53):
        cell = track_cell(n)
        assert cell not in seen, (n, cell)
        seen[cell] = n
    for colour in COLOURS:
        for step in range(1, 7):
            cell = lane_cell(colour, step)
            assert cell not in seen, (colour, step, cell)
            seen[cell] = colour
    # Consecutive track squares touch, by a side or (between arms) by a corner.
    for n in range(1, 53):
        (c1, r1), (c2, r2) = track_cell(n), track_cell(n % 52 + 1)
        assert max(abs(c1 - c2), abs(r1 - r2)) == 1, n
    for colour in COLOURS:
        x0, y0 = cell_xy(*YARD_CELL[colour])
        for x, y in YARD_SLOTS[colour]:
            assert x0 + 14 <= x <= x0 + 160 - 14 and y0 + 14 <= y <= y0 + 160 - 14


# ---------------------------------------------------------------- SVG helpers


def svg(w, h, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>\n'
    )


def text(x, y, s, size, fill="#ffffff", stroke=None, sw=0.0, anchor="middle", weight="bold",
         family=FONT, extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" paint-order="stroke"' \
        if stroke else ""
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}"{st} {extra}>{s}</text>')


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return " ".join(pts)


def emblem(colour, cx, cy, size, fill, stroke, sw):
    """The shape that tells a colour apart without its hue: Blue a ring,
    Yellow a triangle, Green a square, Red a cross."""
    s = size
    st = f'fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"'
    if colour == "blue":
        return (f'<circle cx="{cx}" cy="{cy}" r="{s * 0.5:.2f}" {st}/>'
                f'<circle cx="{cx}" cy="{cy}" r="{s * 0.2:.2f}" fill="{stroke}"/>')
    if colour == "yellow":
        h = s * 0.95
        return (f'<polygon points="{cx:.2f},{cy - h * 0.6:.2f} {cx + s * 0.56:.2f},{cy + h * 0.42:.2f} '
                f'{cx - s * 0.56:.2f},{cy + h * 0.42:.2f}" {st}/>')
    if colour == "green":
        a = s * 0.8
        return f'<rect x="{cx - a / 2:.2f}" y="{cy - a / 2:.2f}" width="{a:.2f}" height="{a:.2f}" {st}/>'
    a, b = s * 0.52, s * 0.18
    pts = [(-b, -a), (b, -a), (b, -b), (a, -b), (a, b), (b, b), (b, a), (-b, a), (-b, b), (-a, b),
           (-a, -b), (-b, -b)]
    return '<polygon points="' + " ".join(f"{cx + x:.2f},{cy + y:.2f}" for x, y in pts) + f'" {st}/>'


def lin_grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad_grad(gid, stops, cx=0.5, cy=0.5, r=0.7):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def mix(c1, c2, t):
    """Blends two #rrggbb colours; t = 0 gives c1."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


# ---------------------------------------------------------------- boards

THEMES = {
    1: dict(  # classic: white track, bright colours
        bg="#ffffff", frame="#202020", grid="#2a2a2a", track="#ffffff", grid_w=1.6,
        strong={"blue": "#1b6fe0", "yellow": "#f7c600", "green": "#16a34a", "red": "#e02424"},
        tint_to="#ffffff", tint=0.72, yard_inner=0.42, nest="#ffffff", slot=0.55,
        star="#ffffff", star_line="#202020", texture=None, radius=0, glow=False, yard="solid", overlay=0),
    2: dict(  # wood: maple squares on a walnut board
        bg="#8a5a2b", frame="#3e240e", grid="#4a2c12", track="#f0d9ae", grid_w=1.4,
        strong={"blue": "#2d5f9e", "yellow": "#d9a21b", "green": "#3d8a3a", "red": "#b0392a"},
        tint_to="#f0d9ae", tint=0.62, yard_inner=0.70, nest="#f6e6c4", slot=0.45,
        star="#fff4dc", star_line="#3e240e", texture="wood", radius=3, glow=False, yard="frame", overlay=0.3),
    3: dict(  # slate: cool greys that sit on a grey background
        bg="#4f565f", frame="#23272c", grid="#2b3036", track="#d3d8de", grid_w=1.4,
        strong={"blue": "#3f7fd0", "yellow": "#e2bf3f", "green": "#44a36a", "red": "#cf4e4e"},
        tint_to="#aeb5bd", tint=0.55, yard_inner=0.62, nest="#e3e7eb", slot=0.45,
        star="#ffffff", star_line="#23272c", texture="slate", radius=2, glow=False, yard="frame", overlay=0.22),
    4: dict(  # parchment: warm browns that sit on a brown background
        bg="#e3cc98", frame="#5b3a1c", grid="#6a4626", track="#f7ecd2", grid_w=1.4,
        strong={"blue": "#2e5e8e", "yellow": "#cf9a12", "green": "#4e7d2c", "red": "#a63a27"},
        tint_to="#f1e2bd", tint=0.6, yard_inner=0.68, nest="#fbf3de", slot=0.45,
        star="#fff8e6", star_line="#4a2e14", texture="parchment", radius=2, glow=False, yard="frame",
        overlay=0.3),
    5: dict(  # night: dark squares with glowing colours
        bg="#0b0e1c", frame="#5a6cff", grid="#6f7fb8", track="#1a2140", grid_w=1.3,
        strong={"blue": "#2f93ff", "yellow": "#ffd92e", "green": "#26e07a", "red": "#ff4468"},
        tint_to="#0b0e1c", tint=0.62, yard_inner=0.78, nest="#151b34", slot=0.35,
        star="#ffffff", star_line="#0b0e1c", texture="night", radius=4, glow=True, yard="frame", overlay=0),
    6: dict(  # pastel, the default board
        bg="#fbf4ea", frame="#8a7f96", grid="#9b93a8", track="#ffffff", grid_w=1.3,
        strong={"blue": "#7eaee8", "yellow": "#f2d268", "green": "#8fd19c", "red": "#f0959a"},
        tint_to="#ffffff", tint=0.55, yard_inner=0.62, nest="#ffffff", slot=0.35,
        star="#ffffff", star_line="#6d6478", texture="pastel", radius=5, glow=False, yard="solid", overlay=0),
}


def texture(kind, rng):
    """Background decoration of the whole board (mostly seen in the yards' rims
    and the board's frame)."""
    out = []
    if kind == "wood":
        for i in range(70):
            y = rng.uniform(-10, 490)
            amp = rng.uniform(2, 7)
            ph = rng.uniform(0, 6.28)
            col = rng.choice(["#6e4520", "#a06a36", "#7a4c22", "#b07a42"])
            pts = " ".join(f"{x},{y + amp * math.sin(x / 60.0 + ph):.1f}" for x in range(0, 481, 20))
            out.append(f'<polyline points="{pts}" fill="none" stroke="{col}" '
                       f'stroke-width="{rng.uniform(0.8, 2.2):.2f}" opacity="0.55"/>')
    elif kind == "slate":
        for i in range(40):
            x, y = rng.uniform(0, 480), rng.uniform(0, 480)
            out.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{rng.uniform(8, 40):.1f}" '
                       f'ry="{rng.uniform(3, 12):.1f}" fill="#6a727c" opacity="0.25"/>')
    elif kind == "parchment":
        out.append('<rect width="480" height="480" fill="url(#paper)"/>')
    elif kind == "night":
        for i in range(60):
            x, y = rng.uniform(0, 480), rng.uniform(0, 480)
            out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rng.uniform(0.5, 1.3):.2f}" '
                       f'fill="#ffffff" opacity="{rng.uniform(0.3, 0.8):.2f}"/>')
    elif kind == "pastel":
        for i in range(0, 480, 24):
            out.append(f'<line x1="{i}" y1="0" x2="{i + 480}" y2="480" stroke="#efe3d2" stroke-width="6"/>')
            out.append(f'<line x1="{-i}" y1="0" x2="{480 - i}" y2="480" stroke="#efe3d2" stroke-width="6"/>')
    return "".join(out)


def board_svg(number):
    t = THEMES[number]
    rng = random.Random(1000 + number)
    strong = t["strong"]
    tint = {k: mix(v, t["tint_to"], t["tint"]) for k, v in strong.items()}
    inner = {k: mix(v, t["tint_to"], t["yard_inner"]) for k, v in strong.items()}
    rad = t["radius"]
    grid, gw = t["grid"], t["grid_w"]
    defs = [rad_grad("paper", [(0, "#f3e4bf"), (0.75, "#e3cc98"), (1, "#c9a86a")], r=0.75)]
    if t["glow"]:
        defs.append('<filter id="glow" x="-30%" y="-30%" width="160%" height="160%">'
                    '<feGaussianBlur stdDeviation="2.2" result="b"/>'
                    '<feMerge><feMergeNode in="b"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
    glow = ' filter="url(#glow)"' if t["glow"] else ""
    tex = texture(t["texture"], rng)
    b = [f'<rect width="480" height="480" fill="{t["bg"]}"/>', tex]

    # Yards: a rim in the colour, a plain light inside, and a nest with the four slots.
    for colour in COLOURS:
        x0, y0 = cell_xy(*YARD_CELL[colour])
        s = strong[colour]
        if t["yard"] == "solid":
            b.append(f'<rect x="{x0 + 3}" y="{y0 + 3}" width="154" height="154" rx="{8 + rad}" '
                     f'fill="{s}" stroke="{t["frame"]}" stroke-width="1.5"{glow}/>')
        else:  # the board's own surface shows round a band of the colour
            b.append(f'<rect x="{x0 + 8}" y="{y0 + 8}" width="144" height="144" rx="{6 + rad}" '
                     f'fill="none" stroke="{s}" stroke-width="7"{glow}/>')
        b.append(f'<rect x="{x0 + 12}" y="{y0 + 12}" width="136" height="136" rx="{4 + rad}" '
                 f'fill="{inner[colour]}"/>')
        slots = YARD_SLOTS[colour]
        cx = sum(p[0] for p in slots) / 4
        cy = sum(p[1] for p in slots) / 4
        b.append(f'<rect x="{cx - 50:.1f}" y="{cy - 50:.1f}" width="100" height="100" rx="20" '
                 f'fill="{t["nest"]}" stroke="{s}" stroke-width="3"/>')
        slot_fill = mix(s, t["nest"], 1 - t["slot"])
        for x, y in slots:
            b.append(f'<circle cx="{x}" cy="{y}" r="16" fill="{slot_fill}" stroke="{s}" '
                     f'stroke-width="2.5"/>')
            b.append(f'<circle cx="{x}" cy="{y}" r="16" fill="none" stroke="{t["frame"]}" '
                     f'stroke-width="0.8" opacity="0.6"/>')
        b.append(emblem(colour, cx, cy, 13, s, t["frame"], 1.2))

    # The arms' inner strips (no squares there) take a light tint of the arm's colour,
    # with chevrons that point along the home lane towards the centre.
    for colour, (cols, rows) in ARMS.items():
        for c in cols:
            for r in rows:
                cell = (c, r)
                if cell in TRACK_CELLS or cell in LANE_OF:
                    continue
                x, y = cell_xy(c, r)
                b.append(f'<rect x="{x}" y="{y}" width="32" height="32" fill="{tint[colour]}"/>')
        # chevrons
        for step in (1, 2, 3, 4):
            c, r = lane_cell(colour, step)
            x, y = cell_xy(c, r)
            cxm, cym = x + 16, y + 16
            d = {"blue": (0, -1), "green": (0, 1), "red": (1, 0), "yellow": (-1, 0)}[colour]
            for side in (-1, 1):
                # one chevron in each strip beside the lane
                ox, oy = (side * 32, 0) if d[0] == 0 else (0, side * 32)
                px, py = cxm + ox, cym + oy
                a = 6
                if d[0] == 0:
                    tip = (px, py + d[1] * a * 0.6)
                    pts = f"{px - a},{py - d[1] * a * 0.4} {tip[0]},{tip[1]} {px + a},{py - d[1] * a * 0.4}"
                else:
                    tip = (px + d[0] * a * 0.6, py)
                    pts = f"{px - d[0] * a * 0.4},{py - a} {tip[0]},{tip[1]} {px - d[0] * a * 0.4},{py + a}"
                b.append(f'<polyline points="{pts}" fill="none" stroke="{strong[colour]}" '
                         f'stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round" opacity="0.8"/>')

    # Centre: four triangles, one per colour on the side its lane comes from.
    tri = {
        "blue": "160,320 320,320 240,240",
        "yellow": "320,320 320,160 240,240",
        "green": "160,160 320,160 240,240",
        "red": "160,160 160,320 240,240",
    }
    for colour, pts in tri.items():
        b.append(f'<polygon points="{pts}" fill="{tint[colour]}" stroke="{grid}" stroke-width="{gw}"/>')

    # Track squares.
    for n in range(1, 53):
        c, r = track_cell(n)
        x, y = cell_xy(c, r)
        owner = next((k for k, v in ENTRY.items() if v == n), None)
        fill = strong[owner] if owner else t["track"]
        b.append(f'<rect x="{x + 0.8}" y="{y + 0.8}" width="30.4" height="30.4" rx="{rad}" '
                 f'fill="{fill}" stroke="{grid}" stroke-width="{gw}"{glow if owner else ""}/>')
        if owner:
            b.append(f'<polygon points="{star_points(x + 16, y + 16, 12, 5.2)}" fill="{t["star"]}" '
                     f'stroke="{t["star_line"]}" stroke-width="1.3" stroke-linejoin="round"/>')

    # Home lanes, each cell in its colour with the colour's emblem.
    for colour in COLOURS:
        for step in range(1, 7):
            c, r = lane_cell(colour, step)
            x, y = cell_xy(c, r)
            b.append(f'<rect x="{x + 0.8}" y="{y + 0.8}" width="30.4" height="30.4" rx="{rad}" '
                     f'fill="{strong[colour]}" stroke="{grid}" stroke-width="{gw}"{glow}/>')
            b.append(emblem(colour, x + 16, y + 16, 10, "#ffffff", "none", 0).replace(
                'fill="#ffffff"', 'fill="#ffffff" opacity="0.55"'))

    # The home cell in the very centre.
    b.append(f'<rect x="224.8" y="224.8" width="30.4" height="30.4" rx="{rad + 4}" fill="{t["nest"]}" '
             f'stroke="{grid}" stroke-width="{gw}"/>')
    for i, colour in enumerate(("green", "yellow", "blue", "red")):
        a0 = math.radians(-135 + 90 * i)
        a1 = math.radians(-45 + 90 * i)
        b.append(f'<path d="M240,240 L{240 + 11 * math.cos(a0):.2f},{240 + 11 * math.sin(a0):.2f} '
                 f'A11,11 0 0,1 {240 + 11 * math.cos(a1):.2f},{240 + 11 * math.sin(a1):.2f} Z" '
                 f'fill="{strong[colour]}" stroke="{t["frame"]}" stroke-width="0.8"/>')

    # Where the track turns past a corner of the centre, a small arrow shows the step.
    for a, z in ((13, 14), (26, 27), (39, 40), (52, 1)):
        (c1, r1), (c2, r2) = track_cell(a), track_cell(z)
        x1, y1 = cell_xy(c1, r1)
        x2, y2 = cell_xy(c2, r2)
        mx, my = (x1 + x2) / 2 + 16, (y1 + y2) / 2 + 16
        dx, dy = (x2 - x1) / 32, (y2 - y1) / 32
        b.append(f'<line x1="{mx - dx * 7:.1f}" y1="{my - dy * 7:.1f}" x2="{mx + dx * 5:.1f}" '
                 f'y2="{my + dy * 5:.1f}" stroke="{t["frame"]}" stroke-width="2.2" stroke-linecap="round"/>')
        b.append(f'<polygon points="{mx + dx * 9:.1f},{my + dy * 9:.1f} {mx + dx * 3 - dy * 4:.1f},'
                 f'{my + dy * 3 + dx * 4:.1f} {mx + dx * 3 + dy * 4:.1f},{my + dy * 3 - dx * 4:.1f}" '
                 f'fill="{t["frame"]}"/>')

    if t["overlay"]:
        b.append(f'<g opacity="{t["overlay"]}">{tex}</g>')
    b.append(f'<rect x="1" y="1" width="478" height="478" fill="none" stroke="{t["frame"]}" stroke-width="2"/>')
    return svg(480, 480, "".join(b), "".join(defs))


TRACK_CELLS = {track_cell(n) for n in range(1, 53)}
LANE_OF = {lane_cell(c, s): c for c in COLOURS for s in range(1, 7)}


# ---------------------------------------------------------------- backgrounds


def background_svg(kind):
    rng = random.Random({"BlackA": 1, "GreyA": 2, "BrownA": 3, "backgroundA": 4, "backgroundB": 5,
                         "backgroundSettings": 6}[kind])
    defs, b = [], []
    if kind in ("BlackA", "GreyA", "BrownA"):
        top, mid, bottom = {
            "BlackA": ("#1c1f27", "#121419", "#08090b"),
            "GreyA": ("#5d646d", "#474d55", "#2a2e33"),
            "BrownA": ("#5e3f24", "#46301b", "#24170c"),
        }[kind]
        defs.append(lin_grad("g", [(0, top), (0.5, mid), (1, bottom)]))
        b.append('<rect width="480" height="800" fill="url(#g)"/>')
        # a faint band of the four colours framing where the board sits
        for i, colour in enumerate(COLOURS):
            b.append(f'<rect x="{i * 120}" y="143" width="120" height="3" fill="{TOKEN_RGB[colour]}" opacity="0.7"/>')
            b.append(f'<rect x="{(3 - i) * 120}" y="630" width="120" height="3" fill="{TOKEN_RGB[colour]}" '
                     f'opacity="0.7"/>')
        # faint plus marks above and below the board; the status line sits on plain dark ground
        for y in list(range(14, 140, 28)) + list(range(700, 800, 28)):
            for x in range(20, 480, 40):
                xo = x + (20 if (y // 28) % 2 else 0)
                b.append(f'<path d="M{xo - 4},{y} h8 M{xo},{y - 4} v8" stroke="#ffffff" stroke-width="1.5" '
                         f'opacity="0.05"/>')
        return svg(480, 800, "".join(b), "".join(defs))

    if kind == "backgroundA":
        defs.append(lin_grad("g", [(0, "#0d1b3d"), (0.55, "#13285a"), (1, "#081228")]))
        b.append('<rect width="480" height="800" fill="url(#g)"/>')
        # a large faint cross-shaped board in the back
        for (x, y, w, h) in ((160, 330, 160, 480), (0, 490, 480, 160)):
            b.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#ffffff" opacity="0.04"/>')
        for i, colour in enumerate(COLOURS):
            cx = 90 + i * 100
            b.append(f'<circle cx="{cx}" cy="735" r="22" fill="{TOKEN_RGB[colour]}" stroke="#000000" '
                     f'stroke-width="2" opacity="0.85"/>')
            b.append(emblem(colour, cx, 735, 16, "#ffffff", INK, 1.2))
        b.append(text(240, 58, "CROSSRACE", 46, "#ffffff", "#000000", 6, extra='letter-spacing="3"'))
        for i, colour in enumerate(COLOURS):
            b.append(f'<rect x="{70 + i * 85}" y="70" width="85" height="5" fill="{TOKEN_RGB[colour]}"/>')
        b.append(text(240, 790, "race all four tokens home", 15, "#9fb3da", weight="normal"))
        return svg(480, 800, "".join(b), "".join(defs))

    if kind == "backgroundB":
        defs.append(lin_grad("g", [(0, "#0f3b3f"), (0.5, "#0c2e36"), (1, "#061a20")]))
        b.append('<rect width="480" height="800" fill="url(#g)"/>')
        for i in range(40):
            x, y = rng.uniform(0, 480), rng.uniform(0, 800)
            s = rng.uniform(14, 30)
            b.append(f'<rect x="{x:.1f}" y="{y:.1f}" width="{s:.1f}" height="{s:.1f}" rx="{s / 5:.1f}" '
                     f'fill="none" stroke="#ffffff" stroke-width="1.2" opacity="0.05" '
                     f'transform="rotate({rng.uniform(0, 90):.1f} {x:.1f} {y:.1f})"/>')
        return svg(480, 800, "".join(b), "".join(defs))

    # backgroundSettings
    defs.append(lin_grad("g", [(0, "#2b2140"), (0.5, "#221a33"), (1, "#120d1c")]))
    b.append('<rect width="480" height="800" fill="url(#g)"/>')
    for i in range(9):
        y = 110 + i * 78
        b.append(f'<line x1="0" y1="{y}" x2="480" y2="{y}" stroke="#ffffff" stroke-width="1" opacity="0.05"/>')
    b.append(text(240, 110, "SETTINGS", 34, "#ffffff", "#000000", 4, extra='letter-spacing="2"'))
    return svg(480, 800, "".join(b), "".join(defs))


# ---------------------------------------------------------------- buttons


def button_svg(w, h, lines, base, pressed, rounded, sizes, fg="#ffffff"):
    """A bevelled button. Pressed buttons are darker, lit from below and their text
    sits two pixels lower, so they read as pushed in."""
    top = mix(base, "#ffffff", 0.28)
    bot = mix(base, "#000000", 0.28)
    if pressed:
        top, bot = mix(base, "#000000", 0.55), mix(base, "#000000", 0.3)
    defs = lin_grad("g", [(0, top), (1, bot)])
    r = min(h / 2 - 2, 12) if rounded else 0
    inset = 2 if rounded else 0
    b = []
    if not rounded:
        b.append(f'<rect width="{w}" height="{h}" fill="{mix(base, "#000000", 0.6)}"/>')
    b.append(f'<rect x="{inset + 1}" y="{inset + 1}" width="{w - 2 * inset - 2}" height="{h - 2 * inset - 2}" '
             f'rx="{r}" fill="url(#g)" stroke="{mix(base, "#000000", 0.65)}" stroke-width="2"/>')
    hl = "#000000" if pressed else "#ffffff"
    b.append(f'<rect x="{inset + 3.5}" y="{inset + 3.5}" width="{w - 2 * inset - 7}" height="{h - 2 * inset - 7}" '
             f'rx="{max(r - 2, 0)}" fill="none" stroke="{hl}" stroke-width="1.5" opacity="0.35"/>')
    total = sum(sizes)
    y = (h - total * 1.1) / 2 + (2 if pressed else 0)
    for line, s in zip(lines, sizes):
        y += s * 1.0
        b.append(text(w / 2, round(y - s * 0.12, 1), line, s, fg if not pressed else mix(fg, "#000000", 0.15),
                      "#000000", max(s * 0.14, 1.2)))
        y += s * 0.1
    return svg(w, h, "".join(b), defs)


def title_button(name, w, h, label, base, sub=None):
    out = {}
    for pressed in (False, True):
        lines, sizes = [label], [26]
        if sub:
            lines, sizes = [label, sub], [28, 15]
        out[name + ("Clicked" if pressed else "")] = button_svg(w, h, lines, base, pressed, False, sizes)
    return out


def player_count_svg(number, word, colours_on, pressed, base):
    w, h = 120, 80
    top = mix(base, "#ffffff", 0.25) if not pressed else mix(base, "#000000", 0.5)
    bot = mix(base, "#000000", 0.3) if not pressed else mix(base, "#000000", 0.3)
    dy = 2 if pressed else 0
    defs = lin_grad("g", [(0, top), (1, bot)])
    b = [f'<rect x="2" y="2" width="116" height="76" rx="14" fill="url(#g)" '
         f'stroke="{mix(base, "#000000", 0.6)}" stroke-width="2.5"/>',
         f'<rect x="5" y="5" width="110" height="70" rx="11" fill="none" '
         f'stroke="{"#000000" if pressed else "#ffffff"}" stroke-width="1.5" opacity="0.35"/>',
         text(60, 35 + dy, number, 30, "#ffffff", "#000000", 3.5),
         text(60, 53 + dy, word, 15, "#ffffff", "#000000", 2.5)]
    on = [c for c in COLOURS if c in colours_on]
    x = 60 - (len(on) - 1) * 8
    for c in on:
        b.append(f'<circle cx="{x}" cy="{66 + dy}" r="5" fill="{TOKEN_RGB[c]}" stroke="#000000" stroke-width="1.2"/>')
        x += 16
    return svg(w, h, "".join(b), defs)


def roll_button_svg(colour, w, h):
    base = TOKEN_RGB[colour]
    dark = colour == "yellow"
    fg = INK if dark else "#ffffff"
    edge = mix(base, "#000000", 0.6)
    defs = lin_grad("g", [(0, mix(base, "#ffffff", 0.3)), (1, mix(base, "#000000", 0.2))])
    b = [f'<rect width="{w}" height="{h}" fill="{edge}"/>',
         f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="4" fill="url(#g)"/>',
         f'<rect x="3.5" y="3.5" width="{w - 7}" height="{h - 7}" rx="3" fill="none" stroke="#ffffff" '
         f'stroke-width="1" opacity="0.5"/>']
    stroke = None if dark else "#000000"  # dark text on yellow needs no outline
    if h > w:  # tall: a small die above two lines
        s = 18
        dx, dy = (w - s) / 2, 8
        b.append(f'<rect x="{dx}" y="{dy}" width="{s}" height="{s}" rx="4" fill="#ffffff" stroke="{INK}" '
                 f'stroke-width="1.4"/>')
        for px, py in ((0.27, 0.27), (0.5, 0.5), (0.73, 0.73)):
            b.append(f'<circle cx="{dx + s * px:.1f}" cy="{dy + s * py:.1f}" r="2" fill="{INK}"/>')
        size = 11 if w < 45 else 13
        b.append(text(w / 2, dy + s + 8 + size * 0.95, "ROLL", size, fg, stroke, 1.6))
        b.append(text(w / 2, dy + s + 8 + size * 2.15, "DICE", size, fg, stroke, 1.6))
    else:
        size = 13 if w < 58 else 14
        b.append(text(w / 2, h / 2 - 2, "ROLL", size, fg, stroke, 1.6))
        b.append(text(w / 2, h / 2 + size - 1, "DICE", size, fg, stroke, 1.6))
    return svg(w, h, "".join(b), defs)


def robot_icon(cx, cy, s, fg, bg):
    """A small computer head: screen face with two eyes and an aerial."""
    return (f'<line x1="{cx}" y1="{cy - s * 0.55}" x2="{cx}" y2="{cy - s * 0.8}" stroke="{fg}" stroke-width="1.5"/>'
            f'<circle cx="{cx}" cy="{cy - s * 0.85}" r="{s * 0.1:.1f}" fill="{fg}"/>'
            f'<rect x="{cx - s * 0.55:.1f}" y="{cy - s * 0.5:.1f}" width="{s * 1.1:.1f}" height="{s * 0.9:.1f}" '
            f'rx="{s * 0.15:.1f}" fill="{bg}" stroke="{fg}" stroke-width="1.5"/>'
            f'<circle cx="{cx - s * 0.22:.1f}" cy="{cy - s * 0.12:.1f}" r="{s * 0.1:.1f}" fill="{fg}"/>'
            f'<circle cx="{cx + s * 0.22:.1f}" cy="{cy - s * 0.12:.1f}" r="{s * 0.1:.1f}" fill="{fg}"/>'
            f'<rect x="{cx - s * 0.25:.1f}" y="{cy + s * 0.15:.1f}" width="{s * 0.5:.1f}" height="{s * 0.08 + 0.6:.1f}" '
            f'fill="{fg}"/>')


def name_picture_svg(colour, w, h):
    """Marks a computer colour: a small computer head, "A.I" and the colour's emblem."""
    base = TOKEN_RGB[colour]
    dark = colour == "yellow"
    fg = INK if dark else "#ffffff"
    stroke = "#ffffff" if dark else "#000000"
    b = [f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="7" fill="{mix(base, "#000000", 0.1)}" '
         f'stroke="{mix(base, "#000000", 0.6)}" stroke-width="2"/>',
         f'<rect x="3.5" y="3.5" width="{w - 7}" height="{h - 7}" rx="5" fill="none" stroke="#ffffff" '
         f'stroke-width="1.2" opacity="0.7"/>']
    if h > w:
        b.append(robot_icon(w / 2, 22, 18, fg, mix(base, "#ffffff", 0.5)))
        b.append(text(w / 2, 49, "A.I", 13, fg, stroke, 1.6))
        b.append(emblem(colour, w / 2, h - 17, 13, "#ffffff", INK, 1.3))
    else:
        b.append(robot_icon(15, 23, 17, fg, mix(base, "#ffffff", 0.5)))
        b.append(text(42, 18, "A.I", 12, fg, stroke, 1.6))
        b.append(emblem(colour, 42, 29, 11, "#ffffff", INK, 1.2))
    return svg(w, h, "".join(b))


# ---------------------------------------------------------------- tokens and dice

PIPS = {
    1: [(0, 0)],
    2: [(-0.5, -0.5), (0.5, 0.5)],
    3: [(-0.5, -0.5), (0, 0), (0.5, 0.5)],
    4: [(-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5)],
    5: [(-0.5, -0.5), (0.5, -0.5), (0, 0), (-0.5, 0.5), (0.5, 0.5)],
    6: [(-0.5, -0.55), (-0.5, 0), (-0.5, 0.55), (0.5, -0.55), (0.5, 0), (0.5, 0.55)],
}


def token_svg(colour):
    base, light = TOKEN_RGB[colour], TOKEN_LIGHT[colour]
    defs = rad_grad("g", [(0, light), (0.55, base), (1, mix(base, "#000000", 0.35))], cx=0.38, cy=0.32, r=0.75)
    b = ['<circle cx="14" cy="14.6" r="12.6" fill="#000000" opacity="0.35"/>',
         f'<circle cx="14" cy="14" r="12" fill="url(#g)" stroke="{INK}" stroke-width="2"/>',
         '<circle cx="14" cy="14" r="9.2" fill="none" stroke="#ffffff" stroke-width="1" opacity="0.55"/>',
         emblem(colour, 14, 14.3, 11, "#ffffff", INK, 1.4)]
    return svg(28, 28, "".join(b), defs)


def token_mark_svg():
    """Marks a token that may move: a white ring with four notches, edged in
    dark so it shows on every board and by its shape alone, its middle left
    open so the token inside stays in view."""
    s, c = 36, 18
    b = [f'<circle cx="{c}" cy="{c}" r="15.5" fill="none" stroke="{INK}" stroke-width="5"/>',
         f'<circle cx="{c}" cy="{c}" r="15.5" fill="none" stroke="#ffffff" stroke-width="2.6"/>']
    for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
        x1, y1, x2, y2 = c + dx * 17.5, c + dy * 17.5, c + dx * 12.5, c + dy * 12.5
        b.append(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{INK}" stroke-width="5" '
                 f'stroke-linecap="round"/>')
        b.append(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="#ffffff" stroke-width="2.4" '
                 f'stroke-linecap="round"/>')
    return svg(s, s, "".join(b))


def hint_mark_svg():
    """Points at the token the hint names: a gold arrow pointing down, edged in
    dark, drawn just above the token so the token itself stays in view."""
    s = 28
    pts = "14,26 3,13 9.5,13 9.5,2 18.5,2 18.5,13 25,13"
    b = [f'<polygon points="{pts}" fill="{INK}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>',
         f'<polygon points="{pts}" fill="#f5c542" stroke="#ffffff" stroke-width="1.2" stroke-linejoin="round"/>']
    return svg(s, s, "".join(b))


def token_refused_svg():
    """Answers a touch on a token that may not move: a white cross on a dark
    disc, laid over the token for a moment."""
    s, c = 28, 14
    b = [f'<circle cx="{c}" cy="{c}" r="12.5" fill="{INK}" opacity="0.72"/>']
    for x1, y1, x2, y2 in ((8, 8, 20, 20), (20, 8, 8, 20)):
        b.append(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="#ffffff" stroke-width="3.6" '
                 f'stroke-linecap="round"/>')
    return svg(s, s, "".join(b))


def standings_panel_svg(w, h):
    """The ground of a match's standings, laid over the board: dark and
    nearly opaque, so white text reads on every board."""
    b = [f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="16" fill="#0e141c" opacity="0.9" '
         f'stroke="#000000" stroke-width="3"/>',
         f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="13" fill="none" stroke="#ffffff" '
         f'stroke-width="1.6" opacity="0.75"/>']
    return svg(w, h, "".join(b))


def face_svg(value, turned=False):
    s = 40
    b = [f'<rect width="{s}" height="{s}" fill="#3a3a3a"/>',
         f'<rect x="1.2" y="1.2" width="{s - 2.4}" height="{s - 2.4}" rx="7" fill="url(#g)"/>',
         f'<rect x="2.5" y="2.5" width="{s - 5}" height="{s - 5}" rx="6" fill="none" stroke="#ffffff" '
         f'stroke-width="1" opacity="0.8"/>']
    defs = lin_grad("g", [(0, "#ffffff"), (1, "#e4ded0")], 0, 0, 1, 1)
    for u, v in PIPS[value]:
        if turned:
            u, v = v, u
        colour = "#c81e1e" if value == 1 else INK
        r = 4.6 if value == 1 else 3.6
        b.append(f'<circle cx="{20 + u * 22:.1f}" cy="{20 + v * 22:.1f}" r="{r}" fill="{colour}"/>')
    return svg(s, s, "".join(b), defs)


def rotation(ax, ay, az):
    ax, ay, az = (math.radians(a) for a in (ax, ay, az))
    cx, sx, cy, sy, cz, sz = math.cos(ax), math.sin(ax), math.cos(ay), math.sin(ay), math.cos(az), math.sin(az)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(rz, mul(ry, rx))


def tumbling_die_svg(frame):
    """One frame of the thrown die: a cube turned a little further each frame,
    seen in slight perspective and lit from the top left."""
    m = rotation(28 + 55 * frame, 40 + 47 * frame, 12 * frame)

    def apply(p):
        return [sum(m[i][k] * p[k] for k in range(3)) for i in range(3)]

    def project(p):
        x, y, z = apply(p)
        f = 7.0 / (7.0 - z)
        return 20 + 10.6 * x * f, 20 - 10.6 * y * f

    # face: (value, centre normal, u axis, v axis); opposite faces add up to seven
    faces = [(1, (0, 0, 1), (1, 0, 0), (0, -1, 0)), (6, (0, 0, -1), (-1, 0, 0), (0, -1, 0)),
             (2, (1, 0, 0), (0, 0, -1), (0, -1, 0)), (5, (-1, 0, 0), (0, 0, 1), (0, -1, 0)),
             (3, (0, 1, 0), (1, 0, 0), (0, 0, 1)), (4, (0, -1, 0), (1, 0, 0), (0, 0, -1))]
    light = (-0.45, 0.6, 0.66)
    items = []
    for value, n, u, v in faces:
        def at(a, bb, n=n, u=u, v=v):
            return [n[i] + a * u[i] + bb * v[i] for i in range(3)]
        corners = [project(at(a, bb)) for a, bb in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        nn = apply(n)
        if nn[2] <= 0.02:  # turned away from the viewer
            continue
        lit = 0.62 + 0.38 * max(0.0, sum(nn[i] * light[i] for i in range(3)))
        fill = mix("#000000", "#fbf7ec", lit)
        poly = " ".join(f"{x:.2f},{y:.2f}" for x, y in corners)
        items.append((nn[2], f'<polygon points="{poly}" fill="{fill}" stroke="{INK}" '
                                   f'stroke-width="1.3" stroke-linejoin="round"/>'))
        for pu, pv in PIPS[value]:
            rr = 0.3 if value == 1 else 0.22
            ring = []
            for k in range(14):
                a = 2 * math.pi * k / 14
                ring.append(project(at(pu * 1.1 + rr * math.cos(a), pv * 1.1 + rr * math.sin(a))))
            pts = " ".join(f"{x:.2f},{y:.2f}" for x, y in ring)
            colour = "#c81e1e" if value == 1 else INK
            items[-1] = (items[-1][0], items[-1][1] + f'<polygon points="{pts}" fill="{colour}"/>')
    items.sort()
    return svg(40, 40, "".join(s for _, s in items))


# ---------------------------------------------------------------- settings


def setting_panel():
    return ('<rect x="2" y="2" width="296" height="56" rx="12" fill="#ffffff" opacity="0.10"/>'
            '<rect x="2" y="2" width="296" height="56" rx="12" fill="none" stroke="#ffffff" stroke-width="1.5" '
            'opacity="0.35"/>')


def setting_row_svg(label, icon):
    w, h = 300, 60
    b = [setting_panel(),
         '<circle cx="32" cy="30" r="21" fill="#f2c14e" stroke="#000000" stroke-width="1.5"/>',
         icon, text(62, 38, label, 22, "#ffffff", "#000000", 3, anchor="start")]
    return svg(w, h, "".join(b))


def setting_row_panel_svg():
    """The panel of a settings row alone: the game writes a choice setting's
    name on it."""
    return svg(300, 60, setting_panel())


def icon_vibrate():
    return ('<rect x="25" y="16" width="14" height="26" rx="3" fill="#2b2140" />'
            '<rect x="27.5" y="19" width="9" height="17" fill="#f2c14e"/>'
            '<path d="M20,22 q-3,7 0,14 M44,22 q3,7 0,14" fill="none" stroke="#2b2140" stroke-width="2.2" '
            'stroke-linecap="round"/>')


def icon_music():
    return ('<path d="M28,38 V18 L42,15 V34" fill="none" stroke="#2b2140" stroke-width="2.6"/>'
            '<ellipse cx="25" cy="38" rx="4.5" ry="3.5" fill="#2b2140"/>'
            '<ellipse cx="39" cy="34" rx="4.5" ry="3.5" fill="#2b2140"/>')


def icon_dice():
    return ('<rect x="21" y="19" width="22" height="22" rx="4" fill="#ffffff" stroke="#2b2140" stroke-width="2"/>'
            '<circle cx="26.5" cy="24.5" r="2.3" fill="#2b2140"/><circle cx="32" cy="30" r="2.3" fill="#2b2140"/>'
            '<circle cx="37.5" cy="35.5" r="2.3" fill="#2b2140"/>')


def icon_step():
    return ('<circle cx="24" cy="34" r="6" fill="#1f6fe0" stroke="#2b2140" stroke-width="1.5"/>'
            '<path d="M31,30 q5,-10 12,-8" fill="none" stroke="#2b2140" stroke-width="2.2" stroke-linecap="round" '
            'stroke-dasharray="3 3"/><path d="M40,18 l4,4 l-5,2 z" fill="#2b2140"/>')


def icon_cut():
    return (f'<polygon points="{star_points(32, 30, 13, 6, 8, -90)}" fill="#de2f2f" stroke="#2b2140" '
            'stroke-width="1.5"/><circle cx="32" cy="30" r="4.5" fill="#ffffff" stroke="#2b2140" stroke-width="1.2"/>')


def switch_svg(on, pressed):
    w, h = 110, 50
    base = "#2fae55" if on else "#8d3b3b"
    if pressed:
        base = mix(base, "#000000", 0.4)
    top = mix(base, "#ffffff", 0.2)
    defs = lin_grad("g", [(0, top), (1, mix(base, "#000000", 0.2))])
    kx = 83 if on else 27
    dy = 1.5 if pressed else 0
    b = [f'<rect x="2" y="4" width="106" height="42" rx="21" fill="url(#g)" stroke="#111111" stroke-width="2.5"/>',
         f'<circle cx="{kx}" cy="{25 + dy}" r="17" fill="{"#d8d8d8" if pressed else "#ffffff"}" '
         f'stroke="#111111" stroke-width="2"/>',
         text(40 if on else 70, 32 + dy, "ON" if on else "OFF", 19, "#ffffff", "#000000", 3)]
    if on:
        b.append(f'<path d="M{kx - 7},{25 + dy} l5,5 l9,-10" fill="none" stroke="#2fae55" stroke-width="3.2" '
                 'stroke-linecap="round" stroke-linejoin="round"/>')
    else:
        b.append(f'<path d="M{kx - 6},{19 + dy} l12,12 M{kx + 6},{19 + dy} l-12,12" stroke="#8d3b3b" '
                 'stroke-width="3.2" stroke-linecap="round"/>')
    return svg(w, h, "".join(b), defs)


def choice_svg(pressed):
    """A choice setting's button: the switches' shape in blue, with no knob
    and no word; the game writes the choice's word on it."""
    w, h = 110, 50
    base = "#3566cc"
    if pressed:
        base = mix(base, "#000000", 0.4)
    top = mix(base, "#ffffff", 0.2)
    defs = lin_grad("g", [(0, top), (1, mix(base, "#000000", 0.2))])
    dy = 1.5 if pressed else 0
    b = [f'<rect x="2" y="{4 + dy}" width="106" height="42" rx="21" fill="url(#g)" stroke="#111111" '
         'stroke-width="2.5"/>']
    return svg(w, h, "".join(b), defs)


# ---------------------------------------------------------------- the picture list

def pictures():
    """name -> (svg text, width, height, format). Thumbnails are derived later."""
    p = {}
    for name in ("BlackA", "GreyA", "BrownA", "backgroundA", "backgroundB", "backgroundSettings"):
        p[name + ".jpg"] = (background_svg(name), 480, 800)
    for n in range(1, 7):
        p[f"Board{n}.jpg"] = (board_svg(n), 480, 480)

    menu_base = "#3c4a5e"
    for name, label in (("menu", "Menu"), ("newGame", "New Game"), ("saveGame", "Save"), ("newBoard", "Board")):
        for pressed in (False, True):
            p[f"{name}{'Clicked' if pressed else ''}.png"] = (
                button_svg(104, 48, [label], menu_base, pressed, True, [15.5]), 104, 48)

    # The hint under the status line: smaller than the menu row, in its style.
    for pressed in (False, True):
        p[f"hint{'Clicked' if pressed else ''}.png"] = (
            button_svg(88, 40, ["Hint"], menu_base, pressed, True, [15.5]), 88, 40)

    for colour in COLOURS:
        p[f"{colour}Token.png"] = (token_svg(colour), 28, 28)
    p["tokenMark.png"] = (token_mark_svg(), 36, 36)
    p["standingsPanel.png"] = (standings_panel_svg(360, 320), 360, 320)
    for name, label, base in (("playAgain", "Play Again", "#1c9e4a"), ("toTitle", "Title", menu_base)):
        for pressed in (False, True):
            p[f"{name}{'Clicked' if pressed else ''}.png"] = (
                button_svg(150, 64, [label], base, pressed, True, [19]), 150, 64)
    p["tokenRefused.png"] = (token_refused_svg(), 28, 28)
    p["hintMark.png"] = (hint_mark_svg(), 28, 28)

    for colour, (w, h) in (("blue", (56, 40)), ("yellow", (40, 84)), ("green", (60, 40)), ("red", (48, 76))):
        p[f"rollDice{colour.capitalize()}.jpg"] = (roll_button_svg(colour, w, h), w, h)

    p["yellowAI.png"] = (name_picture_svg("yellow", 40, 84), 40, 84)
    p["greenAI.png"] = (name_picture_svg("green", 60, 40), 60, 40)
    p["redAI.png"] = (name_picture_svg("red", 48, 76), 48, 76)

    for i, letter in enumerate("abcdef"):
        p[f"c{letter}.png"] = (tumbling_die_svg(i), 40, 40)
    for v in range(1, 7):
        p[f"{v}.jpg"] = (face_svg(v), 40, 40)
    p["6a.jpg"] = (face_svg(6, turned=True), 40, 40)

    for name, w, h, label, base, sub in (
            ("playAI", 300, 70, "Play vs Computer", "#1f6fe0", None),
            ("multiAuto", 300, 70, "Pass and Play", "#1c9e4a", None),
            ("freeZel", 300, 90, "More Games", "#c8790e", "free companion game"),
            ("settings", 200, 70, "Settings", "#5b6474", None),
            ("exitApp", 200, 70, "Exit", "#c2302f", None)):
        for key, s in title_button(name, w, h, label, base, sub).items():
            p[key + ".jpg"] = (s, w, h)

    counts = (("oneAI", "1", "Computer", ("blue", "green"), "#1f6fe0"),
              ("twoAI", "2", "Computers", ("blue", "yellow", "green"), "#1f6fe0"),
              ("threeAI", "3", "Computers", COLOURS, "#1f6fe0"),
              ("twoMulti", "2", "Players", ("blue", "green"), "#1c9e4a"),
              ("threeMulti", "3", "Players", ("blue", "yellow", "green"), "#1c9e4a"),
              ("fourMulti", "4", "Players", COLOURS, "#1c9e4a"))
    for name, num, word, on, base in counts:
        for pressed in (False, True):
            p[f"{name}{'Clicked' if pressed else ''}.png"] = (
                player_count_svg(num, word, on, pressed, base), 120, 80)

    for letter, label, icon in (("A", "Vibrate on roll", icon_vibrate()), ("B", "Background music", icon_music()),
                                ("C", "Dice sound", icon_dice()), ("D", "Step sound", icon_step()),
                                ("E", "Cut sound", icon_cut())):
        p[f"settings{letter}.png"] = (setting_row_svg(label, icon), 300, 60)
    for on in (True, False):
        for pressed in (False, True):
            p[f"{'on' if on else 'off'}Switch{'Clicked' if pressed else ''}.png"] = (switch_svg(on, pressed), 110, 50)
    p["settingsRow.png"] = (setting_row_panel_svg(), 300, 60)
    for pressed in (False, True):
        p[f"choice{'Clicked' if pressed else ''}.png"] = (choice_svg(pressed), 110, 50)
    return p


def run(*cmd):
    subprocess.run(cmd, check=True)


PNG_OPTS = ["-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9"]
JPG_OPTS = ["-strip", "-quality", "85", "-sampling-factor", "2x2,1x1,1x1", "-interlace", "none"]


def main():
    out_dir, work = sys.argv[1], sys.argv[2]
    check_geometry()
    os.makedirs(work, exist_ok=True)
    sizes = {}
    for name, (text_, w, h) in sorted(pictures().items()):
        stem = os.path.splitext(name)[0]
        svg_path = os.path.join(work, stem + ".svg")
        png_path = os.path.join(work, stem + ".png")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(text_)
        run("rsvg-convert", "-w", str(w), "-h", str(h), svg_path, "-o", png_path)
        target = os.path.join(out_dir, name)
        if name.endswith(".jpg"):
            run("convert", png_path, "-background", "#000000", "-flatten", *JPG_OPTS, target)
        else:
            run("convert", png_path, *PNG_OPTS, "PNG32:" + target)
        sizes[name] = (w, h)

    # Thumbnails for the board choice show the board itself; the pressed one is
    # darker inside a gold frame.
    for n in range(1, 7):
        src = os.path.join(work, f"Board{n}.png")
        run("convert", src, "-resize", "192x192", "-bordercolor", "#f2f2f2", "-border", "4", *JPG_OPTS,
            os.path.join(out_dir, f"Board{n}s.jpg"))
        run("convert", src, "-resize", "184x184", "-modulate", "62", "-bordercolor", "#1a1a1a", "-border", "2",
            "-bordercolor", "#ffc928", "-border", "6", *JPG_OPTS, os.path.join(out_dir, f"Board{n}sClicked.jpg"))
        sizes[f"Board{n}s.jpg"] = (200, 200)
        sizes[f"Board{n}sClicked.jpg"] = (200, 200)

    with open(os.path.join(work, "pictures.txt"), "w", encoding="utf-8") as f:
        for name in sorted(sizes):
            f.write(f"{name} {sizes[name][0]} {sizes[name][1]}\n")


if __name__ == "__main__":
    main()
