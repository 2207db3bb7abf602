#!/usr/bin/env python3
"""Serves the page's folder (tools/web_pack.py made it) as players get it:

    tools/web_serve.py --bind 127.0.0.1 --directory PAGE_DIR PORT

- a file's .gz copy is sent, with Content-Encoding: gzip, to a client that
  accepts gzip; the plain file to one that does not (Vary: Accept-Encoding
  tells caches the two apart);
- files named by their contents (NAME.<12 hex digits>.EXT) may be kept for a
  year and never asked for again; everything else (index.html, sw.js, the
  manifest, the icons) is revalidated on every use (no-cache, with an ETag);
- nothing outside the folder is sent: a path that climbs out ("..") or that
  leads out through a link is refused, and folders are not listed.

--directory is looked up again for every request, so it may be a link that
is pointed at another build while serving. --isolated adds the two headers
that make the page cross-origin isolated (for the benchmark's fine clock).
Standard library only.
"""
import argparse
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

CONTENT_NAME = re.compile(r"\.[0-9a-f]{12}\.[A-Za-z0-9]+$")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".mp3": "audio/mpeg",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
}
IMMUTABLE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"


def accepts_gzip(header):
    """Whether an Accept-Encoding value allows gzip (a q of 0 refuses it)."""
    star = None
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        coding = fields[0].lower()
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if coding in ("gzip", "x-gzip"):
            return q > 0
        if coding == "*":
            star = q > 0
    return bool(star)


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "CrossraceServe/1"
    directory = "."
    isolated = False

    def do_GET(self):
        self.respond(send_body=True)

    def do_HEAD(self):
        self.respond(send_body=False)

    def refuse(self, code, text):
        body = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def resolve(self):
        """The file a request names inside the folder, or (code, reason)."""
        raw = urllib.parse.urlsplit(self.path).path
        path = urllib.parse.unquote(raw, errors="strict")
        if not path.startswith("/") or "\0" in path or "\\" in path:
            return None, (400, "bad path")
        parts = path.split("/")[1:]
        if any(p == ".." for p in parts):
            return None, (403, "the path climbs out of the page")
        root = os.path.realpath(self.directory)
        target = os.path.realpath(os.path.join(root, *[p for p in parts if p not in ("", ".")]))
        if target != root and not target.startswith(root + os.sep):
            return None, (403, "the path leads out of the page")
        if os.path.isdir(target):
            if not path.endswith("/"):
                return None, (301, raw + "/")
            target = os.path.join(target, "index.html")
        if not os.path.isfile(target):
            return None, (404, "not found")
        return target, None

    def respond(self, send_body):
        try:
            target, problem = self.resolve()
        except UnicodeDecodeError:
            target, problem = None, (400, "bad path")
        if problem:
            code, text = problem
            if code == 301:
                self.send_response(301)
                self.send_header("Location", text)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.refuse(code, text)
            return

        name = os.path.basename(target)
        ext = os.path.splitext(name)[1].lower()
        gz = target + ".gz"
        has_gz = ext != ".gz" and os.path.isfile(gz)
        send = gz if has_gz and accepts_gzip(self.headers.get("Accept-Encoding")) else target
        st = os.stat(send)
        etag = '"%x-%x%s"' % (st.st_size, st.st_mtime_ns, "-gz" if send == gz else "")
        headers = [
            ("Cache-Control", IMMUTABLE if CONTENT_NAME.search(name) else REVALIDATE),
            ("ETag", etag),
            ("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True)),
        ]
        if has_gz:
            headers.append(("Vary", "Accept-Encoding"))
        if self.isolated:
            headers += [("Cross-Origin-Opener-Policy", "same-origin"),
                        ("Cross-Origin-Embedder-Policy", "require-corp")]

        wanted = self.headers.get("If-None-Match")
        if wanted and etag in [t.strip() for t in wanted.split(",")]:
            self.send_response(304)
            for k, v in headers:
                self.send_header(k, v)
            self.end_headers()
            return
        with open(send, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if send == gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), format % args))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bind", default="127.0.0.1")
    p.add_argument("--directory", required=True)
    p.add_argument("--isolated", action="store_true")
    p.add_argument("port", type=int)
    a = p.parse_args()
    Handler.directory = a.directory
    Handler.isolated = a.isolated
    server = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    server.daemon_threads = True
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
