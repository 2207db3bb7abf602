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

Every connection carries one request and is closed after its answer. A
connection that has not sent a whole request head within --idle-timeout
seconds of being opened (nothing at all, or half a request however slowly
it trickles in) is closed; until then it costs a socket, not a thread. One
thread waits on every connection at once; --workers threads answer whole
requests, and an answer that the client stops reading for --idle-timeout
seconds is dropped. At most --max-connections are open; a new one beyond
that closes the connection waiting longest for its request, so a crowd of
idle connections (from anywhere on the network, with --lan) cannot keep a
real request out. Standard library only.
"""
import argparse
import collections
import concurrent.futures
import email.utils
import http.server
import io
import os
import re
import selectors
import socket
import sys
import threading
import time
import traceback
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


# Longest request head taken: the request line and the headers.
HEAD_LIMIT = 64 * 1024
HEAD_END = re.compile(rb"\r?\n\r?\n")
SEND_CHUNK = 64 * 1024


class _Writer(io.RawIOBase):
    """The answer's bytes to the socket, a chunk at a time: the socket's
    timeout bounds how long one chunk may wait for the client to read."""

    def __init__(self, sock):
        super().__init__()
        self.sock = sock

    def writable(self):
        return True

    def write(self, data):
        view = memoryview(data)
        for start in range(0, len(view), SEND_CHUNK):
            self.sock.sendall(view[start:start + SEND_CHUNK])
        return len(view)


class _Answer(Handler):
    """Handler for one request whose head has already been read."""

    def __init__(self, sock, address, server, head):
        self.head = head
        super().__init__(sock, address, server)

    def setup(self):
        self.connection = self.request
        self.rfile = io.BytesIO(self.head)
        self.wfile = _Writer(self.request)

    def handle(self):
        self.close_connection = True
        self.handle_one_request()


class Server:
    """Waits on every open connection in one thread until its request head
    is whole, then hands it to a bounded pool of workers (see the module's
    comment for the limits)."""

    def __init__(self, address, idle_timeout=10.0, workers=8, max_connections=256):
        self.idle_timeout = idle_timeout
        self.max_connections = max_connections
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(address)
        self.listener.listen(128)
        self.listener.setblocking(False)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.listener, selectors.EVENT_READ)
        # Connections waiting for their head, oldest first: socket -> [head
        # so far, address, deadline].
        self.waiting = collections.OrderedDict()
        self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=workers)
        self.lock = threading.Lock()
        self.answering = 0  # connections handed to the pool and not yet closed

    def serve_forever(self):
        while True:
            timeout = None
            if self.waiting:
                first = next(iter(self.waiting.values()))
                timeout = max(0.0, first[2] - time.monotonic())
            for key, _ in self.selector.select(timeout):
                if key.fileobj is self.listener:
                    self.accept()
                else:
                    self.receive(key.fileobj)
            self.expire()

    def accept(self):
        while True:
            try:
                sock, address = self.listener.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                return  # out of descriptors, or the client gave up at once
            with self.lock:
                open_now = len(self.waiting) + self.answering
            if open_now >= self.max_connections:
                if not self.waiting:
                    sock.close()
                    continue
                self.drop(next(iter(self.waiting)))
            sock.setblocking(False)
            self.waiting[sock] = [b"", address, time.monotonic() + self.idle_timeout]
            self.selector.register(sock, selectors.EVENT_READ)

    def receive(self, sock):
        entry = self.waiting[sock]
        try:
            data = sock.recv(HEAD_LIMIT)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b""
        if not data:
            self.drop(sock)
            return
        entry[0] += data
        end = HEAD_END.search(entry[0])
        if end is None:
            if len(entry[0]) > HEAD_LIMIT:
                self.drop(sock)
            return
        self.selector.unregister(sock)
        del self.waiting[sock]
        with self.lock:
            self.answering += 1
        self.pool.submit(self.answer, sock, entry[1], entry[0][:end.end()])

    def expire(self):
        now = time.monotonic()
        while self.waiting:
            sock, entry = next(iter(self.waiting.items()))
            if entry[2] > now:
                return
            self.drop(sock)

    def drop(self, sock):
        self.selector.unregister(sock)
        del self.waiting[sock]
        sock.close()

    def answer(self, sock, address, head):
        try:
            sock.setblocking(True)
            sock.settimeout(self.idle_timeout)
            _Answer(sock, address, self, head)
        except OSError:
            pass  # the client went away or stopped reading
        except Exception:  # one bad request must not stop the server
            traceback.print_exc()
        finally:
            try:
                sock.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            sock.close()
            with self.lock:
                self.answering -= 1


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bind", default="127.0.0.1")
    p.add_argument("--directory", required=True)
    p.add_argument("--isolated", action="store_true")
    p.add_argument("--idle-timeout", type=float, default=10.0,
                   help="seconds a connection has to send its request head (default 10)")
    p.add_argument("--workers", type=int, default=8,
                   help="threads answering requests (default 8)")
    p.add_argument("--max-connections", type=int, default=256,
                   help="connections open at once (default 256)")
    p.add_argument("port", type=int)
    a = p.parse_args()
    if a.idle_timeout <= 0 or a.workers < 1 or a.max_connections < 1:
        p.error("--idle-timeout, --workers and --max-connections must be positive")
    Handler.directory = a.directory
    Handler.isolated = a.isolated
    server = Server((a.bind, a.port), a.idle_timeout, a.workers, a.max_connections)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
