"""python3 -m http.server with two headers more, for the match-frame part of
bench/web/web_bench.js: a cross-origin isolated page reads performance.now()
to 5 microseconds where a plain one reads it to 100.

    python3 serve_isolated.py --bind 127.0.0.1 --directory DIR PORT
"""
import argparse
import functools
import http.server


class Isolated(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bind", default="127.0.0.1")
    p.add_argument("--directory", required=True)
    p.add_argument("port", type=int)
    a = p.parse_args()
    handler = functools.partial(Isolated, directory=a.directory)
    http.server.ThreadingHTTPServer((a.bind, a.port), handler).serve_forever()


if __name__ == "__main__":
    main()
