#!/usr/bin/env python3
"""The page's server (tools/web_serve.py) under connections that send half a
request, or nothing: it goes on answering real requests meanwhile, with a
bounded number of threads, and closes the idle ones once their time is up.
Each case runs against the server bound as tools/web.sh binds it, for this
machine only and for the whole network (--lan).

    python3 tests/web/web_serve_test.py        (CTest runs it as web_serve)
"""
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "web_serve.py")
IDLE = 2.0  # the server's --idle-timeout in these cases
WORKERS = 4
PAGE = b"<!doctype html><title>Crossrace</title>\n"
HALF_REQUEST = b"GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: half"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def threads_of(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("Threads:"):
                return int(line.split()[1])
    raise AssertionError("no thread count for process %d" % pid)


def closed_by_peer(sock, within):
    """Whether the server closes `sock` within `within` seconds."""
    sock.settimeout(within)
    try:
        while True:
            if not sock.recv(4096):
                return True
    except (ConnectionResetError, BrokenPipeError):
        return True
    except socket.timeout:
        return False


class ServerCase(unittest.TestCase):
    """A server on a free port for each case, serving a one-file page."""

    bind = "127.0.0.1"
    max_connections = 64

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        with open(os.path.join(self.dir.name, "index.html"), "wb") as f:
            f.write(PAGE)
        self.port = free_port()
        self.server = subprocess.Popen(
            [sys.executable, SERVER, "--bind", self.bind, "--directory", self.dir.name,
             "--idle-timeout", str(IDLE), "--workers", str(WORKERS),
             "--max-connections", str(self.max_connections), str(self.port)],
            stderr=subprocess.DEVNULL)
        self.held = []
        deadline = time.monotonic() + 10
        while True:
            try:
                self.get()
                break
            except OSError:
                if time.monotonic() > deadline or self.server.poll() is not None:
                    raise
                time.sleep(0.05)

    def tearDown(self):
        for s in self.held:
            s.close()
        self.server.terminate()
        self.server.wait(10)
        self.dir.cleanup()

    def get(self, path="/index.html"):
        """A whole request, answered within a second."""
        url = "http://127.0.0.1:%d%s" % (self.port, path)
        with urllib.request.urlopen(url, timeout=1.0) as r:
            return r.status, r.read()

    def hold(self, count, first_bytes):
        socks = []
        for _ in range(count):
            s = socket.create_connection(("127.0.0.1", self.port), timeout=2)
            if first_bytes:
                s.sendall(first_bytes)
            socks.append(s)
        self.held += socks
        return socks


class IdleConnections(ServerCase):
    def test_half_sent_and_silent_connections_keep_no_request_out_and_are_closed(self):
        opened = time.monotonic()
        half = self.hold(20, HALF_REQUEST)
        silent = self.hold(10, b"")
        for _ in range(10):
            self.assertEqual(self.get(), (200, PAGE))
        self.assertLessEqual(threads_of(self.server.pid), WORKERS + 1)
        for s in half + silent:
            self.assertTrue(closed_by_peer(s, IDLE + 3 - (time.monotonic() - opened)),
                            "a connection is still open %.1f s after it was opened" % (IDLE + 3))
        self.assertEqual(self.get(), (200, PAGE))

    def test_a_request_trickling_in_is_closed_at_its_time(self):
        (s,) = self.hold(1, b"G")
        opened = time.monotonic()
        closed = False
        for byte in HALF_REQUEST[1:] * 4:
            try:
                s.sendall(bytes([byte]))
            except (ConnectionResetError, BrokenPipeError):
                closed = True
                break
            if closed_by_peer(s, 0.2):
                closed = True
                break
            if time.monotonic() - opened > IDLE + 3:
                break
        self.assertTrue(closed, "a request sent a byte at a time is never closed")
        self.assertLess(time.monotonic() - opened, IDLE + 2)

    def test_a_request_finished_in_its_time_is_answered(self):
        (s,) = self.hold(1, HALF_REQUEST)
        time.sleep(IDLE / 2)
        s.sendall(b"\r\n\r\n")
        s.settimeout(2)
        answer = b""
        while True:
            data = s.recv(4096)
            if not data:
                break
            answer += data
        self.assertTrue(answer.startswith(b"HTTP/1.0 200 "), answer[:40])
        self.assertTrue(answer.endswith(PAGE))


class IdleConnectionsBeyondTheLimit(ServerCase):
    """More idle connections than the server keeps open: the oldest give way
    to a new one, so a crowd of them cannot keep a real request out."""

    max_connections = 12

    def test_a_crowd_beyond_the_limit_keeps_no_request_out(self):
        self.hold(40, b"")
        self.hold(40, HALF_REQUEST)
        for _ in range(5):
            self.assertEqual(self.get(), (200, PAGE))
        self.assertLessEqual(threads_of(self.server.pid), WORKERS + 1)


class IdleConnectionsOnTheNetwork(IdleConnections):
    bind = "0.0.0.0"


if __name__ == "__main__":
    unittest.main(verbosity=2)
