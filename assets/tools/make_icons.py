#!/usr/bin/env python3
"""Draws the program's icon for the desktop: the board seen from above on a
rounded tile, in the colours and shapes of the game's own pictures.

Usage: make_icons.py ASSETS_DIR WORK_DIR

Writes ASSETS_DIR/icons/hicolor/scalable/apps/crossrace.svg and a PNG for each
size in SIZES under ASSETS_DIR/icons/hicolor/NxN/apps/, the page's home-screen
icons (PAGE_ICONS) under ASSETS_DIR/icons/page/, and lists the PNGs with
their pixel size in WORK_DIR/icons.txt (lines for assets/manifest.txt). The
board geometry, colours, emblems and PNG options come from make_pictures.py, so
the icon follows the board if the board changes.

Smaller sizes leave things out: below 64 pixels the thin lines between
squares and the star marks, below 32 also the emblems, and there the strips
beside each home lane take the lane's full colour. At those sizes fine details
only smear the colours into grey.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_pictures as art  # noqa: E402  (the folder is on the path only now)

# The sizes desktops look for in the hicolor theme.
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
# The drawing for each size: the fewest details first.
TINY, PLAIN, DETAILED = 0, 1, 2


def level(size):
    return TINY if size < 32 else PLAIN if size < 64 else DETAILED


# The board of 480 x 480 sits on a tile with this margin round it.
MARGIN = 16
TILE = 480 + 2 * MARGIN
TILE_RADIUS = 96
FRAME = "#202020"


def icon_svg(level_):
    """The icon as SVG text at one of the levels of detail."""
    b = [f'<rect width="{TILE}" height="{TILE}" rx="{TILE_RADIUS}" fill="{FRAME}"/>',
         board_group(level_, f"translate({MARGIN} {MARGIN})")]
    return art.svg(TILE, TILE, "".join(b))


def board_group(level_, transform):
    """The board of the icon, 480 x 480 at the origin, under `transform`."""
    detail = level_ == DETAILED
    theme = art.THEMES[1]  # the classic board: the brightest colours, readable when small
    strong = theme["strong"]
    tint = {k: art.mix(v, "#ffffff", 0.55) for k, v in strong.items()}
    grid = theme["grid"]
    b = [f'<g transform="{transform}">',
         # the cross of the track, plain white under the squares
         '<rect x="160" y="0" width="160" height="480" rx="10" fill="#ffffff"/>',
         '<rect x="0" y="160" width="480" height="160" rx="10" fill="#ffffff"/>']

    # Yards: a block of the colour with a light nest and the colour's emblem, as
    # on the board; each holds one big token-like disc instead of four slots.
    for colour in art.COLOURS:
        x0, y0 = art.cell_xy(*art.YARD_CELL[colour])
        s = strong[colour]
        b.append(f'<rect x="{x0 + 8}" y="{y0 + 8}" width="144" height="144" rx="28" fill="{s}"/>')
        cx, cy = x0 + 80, y0 + 80
        b.append(f'<circle cx="{cx}" cy="{cy}" r="50" fill="#ffffff"/>')
        if level_ != TINY:
            b.append(art.emblem(colour, cx, cy, 54, s, FRAME, 6 if detail else 0))

    # The arms' strips beside the home lanes take a tint of the arm's colour;
    # in the tiniest drawing the full colour, so that each arm shows one broad
    # stripe instead of three that blur together.
    if level_ == TINY:
        tint = strong
    for colour, (cols, rows) in art.ARMS.items():
        for c in cols:
            for r in rows:
                if (c, r) in art.TRACK_CELLS or (c, r) in art.LANE_OF:
                    continue
                x, y = art.cell_xy(c, r)
                b.append(f'<rect x="{x}" y="{y}" width="32" height="32" fill="{tint[colour]}"/>')

    # Home lanes and entry squares in the full colour.
    line = f' stroke="{grid}" stroke-width="3"' if detail else ""
    for colour in art.COLOURS:
        for step in range(1, 7):
            x, y = art.cell_xy(*art.lane_cell(colour, step))
            b.append(f'<rect x="{x}" y="{y}" width="32" height="32" fill="{strong[colour]}"{line}/>')
    for colour, n in art.ENTRY.items():
        x, y = art.cell_xy(*art.track_cell(n))
        b.append(f'<rect x="{x}" y="{y}" width="32" height="32" fill="{strong[colour]}"{line}/>')
        if detail:
            b.append(f'<polygon points="{art.star_points(x + 16, y + 16, 12, 5.2)}" fill="#ffffff"/>')
    if detail:
        for n in range(1, 53):
            if n in art.ENTRY.values():
                continue
            x, y = art.cell_xy(*art.track_cell(n))
            b.append(f'<rect x="{x + 1.5}" y="{y + 1.5}" width="29" height="29" fill="none"{line}/>')

    # The centre: four triangles, one per colour on the side its lane comes from.
    edge = f' stroke="{FRAME}" stroke-width="4" stroke-linejoin="round"' if detail else ""
    for colour, pts in (("blue", "160,320 320,320 240,240"), ("yellow", "320,320 320,160 240,240"),
                        ("green", "160,160 320,160 240,240"), ("red", "160,160 160,320 240,240")):
        b.append(f'<polygon points="{pts}" fill="{strong[colour]}"{edge}/>')
    b.append('</g>')
    return "".join(b)


# The page's icons for phones' home screens: the board on a square of the
# tile's colour to every edge, since the phone cuts the shape itself. A
# maskable icon may be cut to any shape that holds the middle circle of 80 %
# of its width, so its board's corners stay inside that circle; an iPhone
# rounds the corners of its touch icon a little.
MASKABLE_BOARD = 0.56
TOUCH_BOARD = 0.84
PAGE_ICONS = (("crossrace-maskable", 512, MASKABLE_BOARD), ("crossrace-touch", 180, TOUCH_BOARD))


def page_icon_svg(board_share):
    scale = TILE * board_share / 480
    offset = (TILE - 480 * scale) / 2
    return art.svg(TILE, TILE, f'<rect width="{TILE}" height="{TILE}" fill="{FRAME}"/>' +
                   board_group(DETAILED, f"translate({offset:g} {offset:g}) scale({scale:g})"))


def main():
    assets, work = sys.argv[1], sys.argv[2]
    art.check_geometry()
    os.makedirs(work, exist_ok=True)
    base = os.path.join(assets, "icons", "hicolor")
    sources = {}
    for lv in (TINY, PLAIN, DETAILED):
        path = os.path.join(work, f"icon-{lv}.svg")
        with open(path, "w", encoding="utf-8") as f:
            f.write(icon_svg(lv))
        sources[lv] = path

    scalable = os.path.join(base, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    with open(sources[DETAILED], encoding="utf-8") as src, \
            open(os.path.join(scalable, "crossrace.svg"), "w", encoding="utf-8") as dst:
        dst.write(src.read())

    lines = []
    for size in SIZES:
        folder = os.path.join(base, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        png = os.path.join(work, f"icon-{size}.png")
        art.run("rsvg-convert", "-w", str(size), "-h", str(size), sources[level(size)], "-o", png)
        art.run("convert", png, *art.PNG_OPTS, "PNG32:" + os.path.join(folder, "crossrace.png"))
        lines.append(f"icons/hicolor/{size}x{size}/apps/crossrace.png {size} {size}\n")

    page = os.path.join(assets, "icons", "page")
    os.makedirs(page, exist_ok=True)
    for name, size, share in PAGE_ICONS:
        source = os.path.join(work, f"{name}.svg")
        with open(source, "w", encoding="utf-8") as f:
            f.write(page_icon_svg(share))
        png = os.path.join(work, f"{name}.png")
        art.run("rsvg-convert", "-w", str(size), "-h", str(size), source, "-o", png)
        # Opaque: a home screen shows no transparency.
        art.run("convert", png, *art.PNG_OPTS, "PNG24:" + os.path.join(page, f"{name}-{size}.png"))
        lines.append(f"icons/page/{name}-{size}.png {size} {size}\n")

    with open(os.path.join(work, "icons.txt"), "w", encoding="utf-8") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
