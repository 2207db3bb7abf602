#!/usr/bin/env python3
"""Makes the page's folder servable: names its big files by their contents,
fills in the version the offline worker keeps, and writes a gzip'd copy
beside every file.

    tools/web_pack.py --packs --manifest FILE --assets DIR --font FILE --game DIR
    tools/web_pack.py --game DIR --sources DIR --out PAGE_DIR

The first form gathers the game's pictures, sounds and the page's font into
one file per group of assets/manifest.txt (GROUP.pack in --game, listed in
packs.json there): the page fetches the title's group before it starts and
every other group after its first screen is drawn, or as soon as a screen
asks for it.

The second: --game holds the compiled game (crossrace.js, .wasm) and the
packs; --sources the page's own files (host/web: index.html, early.js, which goes into it, page.js,
sw.js, manifest.webmanifest). PAGE_DIR may already hold other files (the icons);
they are part of the version and get their .gz too.

The game, its data and page.js become NAME.<hash>.EXT, so a browser may keep
them for good (the server marks them immutable) and a new build is new
names. index.html, which names them, is never kept long. The version is a
hash over every file of the page; the worker's cache is named by it, so a
new build is a new cache, filled whole before it is used.

Running it again on the same inputs writes the same bytes (the .gz files
carry no name or time), and files of earlier versions are removed.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import sys

# What is named by its contents, from where.
GAME_FILES = ["crossrace.js", "crossrace.wasm"]
# The groups in the order they are fetched once the title is drawn (a screen
# that asks for one first puts it ahead): what the title's buttons lead to
# first, the boards, the music last. The first one is fetched before the game
# starts. "text" is the page's font, which the manifest does not list.
FIRST_GROUP = "title"
FETCH_ORDER = ["title", "players", "text", "sounds", "match", "board6", "settings", "boards", "board1",
               "board2", "board3", "board4", "board5", "music"]
# Groups the game never loads (the desktop's and the manifest's icons).
NOT_FETCHED = {"icons"}
FONT_PATH = "/fonts/page-font.ttf"
SOURCE_NAMED = ["page.js"]
SOURCE_PLAIN = ["manifest.webmanifest"]
# A content name: NAME.<12 hex digits>.EXT, the first digits of the SHA-256
# of the file's bytes (tools/web_serve.py marks these immutable by the same
# pattern; the page and its offline worker check a pack against them before
# they use or keep it).
CONTENT_NAME = re.compile(r"^[A-Za-z0-9_-]+\.[0-9a-f]{12}\.[A-Za-z0-9]+$")
HASH_DIGITS = 12


def digest(data):
    return hashlib.sha256(data).hexdigest()


def content_name(name, data):
    stem, ext = name.rsplit(".", 1)
    return f"{stem}.{digest(data)[:HASH_DIGITS]}.{ext}"


def write(path, data):
    """Writes through a temporary file, so a server never sends half a file."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def gzipped(data):
    # As gzip -9 -n: no file name, no time, so the same input gives the same bytes.
    return gzip.compress(data, compresslevel=9, mtime=0)


def replace_once(text, pattern, replacement, what):
    result, count = re.subn(pattern, lambda _: replacement, text)
    if count != 1:
        sys.exit(f"web_pack: expected one {what}, found {count}")
    return result


def read(path):
    with open(path, "rb") as f:
        return f.read()


def read_manifest(path):
    """(file, group) for every line of assets/manifest.txt, in its order."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if not fields:
                continue
            if len(fields) != 4 or not fields[1].isdigit() or not fields[2].isdigit():
                sys.exit(f"web_pack: {path}:{number} is not 'file width height group'")
            entries.append((fields[0], fields[3]))
    return entries


def make_packs(a):
    """One file per group: its files' bytes one after another, and their
    names and sizes in packs.json, in the order they are fetched."""
    groups = {}
    for name, group in read_manifest(a.manifest):
        if group in NOT_FETCHED:
            continue
        if "/" in name:
            sys.exit(f"web_pack: {name}: the game loads plain names from its assets folder")
        groups.setdefault(group, []).append((f"/assets/{name}", os.path.join(a.assets, name)))
    if "text" in groups:
        sys.exit("web_pack: the manifest may not use the group 'text' (the page's font)")
    groups["text"] = [(FONT_PATH, a.font)]
    unknown = sorted(set(groups) - set(FETCH_ORDER))
    if unknown:
        sys.exit(f"web_pack: groups with no place in FETCH_ORDER: {' '.join(unknown)}")
    table = {"first": FIRST_GROUP, "order": [g for g in FETCH_ORDER if g in groups], "groups": {}}
    for group in table["order"]:
        blob = bytearray()
        entries = []
        for target, source in groups[group]:
            data = read(source)
            entries.append([target, len(data)])
            blob += data
        write(os.path.join(a.game, f"{group}.pack"), bytes(blob))
        table["groups"][group] = {"file": f"{group}.pack", "entries": entries}
    write(os.path.join(a.game, "packs.json"), json.dumps(table, indent=1, sort_keys=True).encode())
    print(f"web_pack: {len(table['order'])} packs in {a.game}")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--game", required=True)
    p.add_argument("--packs", action="store_true")
    p.add_argument("--manifest")
    p.add_argument("--assets")
    p.add_argument("--font")
    p.add_argument("--sources")
    p.add_argument("--out")
    a = p.parse_args()
    if a.packs:
        if not (a.manifest and a.assets and a.font):
            p.error("--packs needs --manifest, --assets and --font")
        make_packs(a)
        return
    if not (a.sources and a.out):
        p.error("--sources and --out are needed")
    out = a.out
    os.makedirs(out, exist_ok=True)

    named = {}  # plain name -> content name
    contents = {}  # name in the page folder -> bytes
    for name in GAME_FILES:
        data = read(os.path.join(a.game, name))
        named[name] = content_name(name, data)
        contents[named[name]] = data
    packs = json.loads(read(os.path.join(a.game, "packs.json")))
    for group in packs["order"]:
        info = packs["groups"][group]
        data = read(os.path.join(a.game, info["file"]))
        info["file"] = content_name(f"pack-{group}.data", data)
        contents[info["file"]] = data
    for name in SOURCE_NAMED:
        data = read(os.path.join(a.sources, name))
        named[name] = content_name(name, data)
        contents[named[name]] = data
    for name in SOURCE_PLAIN:
        contents[name] = read(os.path.join(a.sources, name))

    # Files of earlier versions go; everything else already there (icons)
    # belongs to this one.
    generated = {"index.html", "sw.js"}
    stale = []
    for root, _, files in os.walk(out):
        for f in files:
            path = os.path.join(root, f)
            rel = os.path.relpath(path, out).replace(os.sep, "/")
            base = rel[:-3] if rel.endswith(".gz") else rel
            # Named files of other versions, and their plain names (left by a
            # build of the folder before its files were named).
            if (rel.endswith(".tmp") or (CONTENT_NAME.match(base) and base not in contents) or
                    base in GAME_FILES + SOURCE_NAMED + ["crossrace.data"]):
                stale.append(path)
            elif not rel.endswith(".gz") and rel not in contents and rel not in generated:
                contents[rel] = read(path)

    manifest = hashlib.sha256()
    for rel in sorted(contents):
        manifest.update(f"{rel} {digest(contents[rel])}\n".encode())
    index_src = read(os.path.join(a.sources, "index.html")).decode()
    sw_src = read(os.path.join(a.sources, "sw.js")).decode()
    manifest.update(digest(index_src.encode()).encode())
    manifest.update(digest(read(os.path.join(a.sources, "early.js"))).encode())
    manifest.update(digest(sw_src.encode()).encode())
    version = manifest.hexdigest()[:HASH_DIGITS]

    # The page's document: the scripts by their content names, and the table
    # the page hands the game's loader for the files it fetches itself.
    # The game's code and the title's pictures are asked for right here, while
    # page.js and crossrace.js are still on their way, not once crossrace.js
    # has run.
    # The wasm's own size lets the loading bar show its download's progress
    # (a pack's size is the sum of its entries').
    wasm_size = len(contents[named["crossrace.wasm"]])
    table = {"version": version, "files": {"crossrace.wasm": named["crossrace.wasm"]},
             "sizes": {"crossrace.wasm": wasm_size}, "packs": packs}
    early_src = read(os.path.join(a.sources, "early.js")).decode()
    early = f"window.crossraceVersion = {json.dumps(table, sort_keys=True)};\n{early_src}"
    index = replace_once(index_src, r'<script src="page\.js"></script>',
                         f"<script>\n{early}\n</script>\n"
                         f'<script src="{named["page.js"]}"></script>', "page.js script")
    index = replace_once(index, r'<script async src="crossrace\.js"></script>',
                         f'<script async src="{named["crossrace.js"]}"></script>', "crossrace.js script")

    # The worker: this version, and what it keeps besides the document.
    keep = [named["page.js"], named["crossrace.js"], named["crossrace.wasm"]] + \
        [packs["groups"][g]["file"] for g in packs["order"]] + ["manifest.webmanifest"]
    sw = replace_once(sw_src, r"var VERSION = [^\n]*;", f"var VERSION = '{version}';", "VERSION line in sw.js")
    sw = replace_once(sw, r"var FILES = [^\n]*;", f"var FILES = {json.dumps(keep)};", "FILES line in sw.js")

    # The named files first, the document after them and the old files last,
    # so a server sending the folder while this runs never sends a document
    # whose files are missing.
    contents["sw.js"] = sw.encode()
    order = sorted(contents, key=lambda r: r == "sw.js")
    for rel in order:
        path = os.path.join(out, rel)
        write(path, contents[rel])
        write(path + ".gz", gzipped(contents[rel]))
    index_bytes = index.encode()
    write(os.path.join(out, "index.html.gz"), gzipped(index_bytes))
    write(os.path.join(out, "index.html"), index_bytes)
    for path in stale:
        os.remove(path)
    print(f"web_pack: version {version} in {out}")


if __name__ == "__main__":
    main()
