#!/usr/bin/env python3
"""Whole-process measurements for bench/measure_all.sh, with the standard
library only.

  proc_measure.py pair RUNS [--evict LIST] -- A... -- B...
      Runs A and B in turn (one warm-up each, then A B, B A, A B, ... so
      that neither always runs right after the other) and prints a JSON
      object: per counted run the wall seconds from just before the start
      to the exit, the seconds to a "loop end: monotonic N ns" line the
      program printed (CLOCK_MONOTONIC), user+sys seconds and peak resident
      memory (ru_maxrss); min/median/max of both times and of their ratio
      A/B pair by pair. A "{data}" word is replaced by a new folder path
      (not yet made) for every run. With --evict, every file named in LIST
      (one path a line; a folder stands for every file under it) is dropped
      from the page cache (posix_fadvise POSIX_FADV_DONTNEED) before every
      run, warm-ups included: cold starts. Pages another live process maps
      stay in the cache whatever is asked; how much of the list was still
      resident after each drop is given too (mincore), with the files that
      kept the most after the first.
  proc_measure.py libs -- CMD...
      Runs CMD once with LD_DEBUG=files and prints the path of every shared
      library the dynamic loader mapped for it, those opened later by
      dlopen (SDL's video, audio and image back ends) included.
  proc_measure.py evict LIST
      Drops the files of LIST from the page cache once and prints how many.
  proc_measure.py cputime ERRFILE -- CMD...
      Runs CMD once, its standard error into ERRFILE, and prints its user+sys
      seconds.
  proc_measure.py cpu PID SECONDS
      Share of one core (percent) the process used over SECONDS, from its
      utime+stime in /proc.
  proc_measure.py hwm PID
      The process's peak resident set (VmHWM) in KiB.
  proc_measure.py table FILE
      Prints the rows of FILE (tab-separated: measurement, Crossrace,
      baseline, ratio, goal, met) as one Markdown table.
"""
import ctypes
import ctypes.util
import json
import mmap
import re
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(cmd):
    data = tempfile.mkdtemp(prefix="crossrace-measure-")
    try:
        argv = [data + "/data" if a == "{data}" else a for a in cmd]
        # CLOCK_MONOTONIC, the clock the programs report their loop end on.
        t0 = time.monotonic_ns()
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = proc.stdout.read().decode(errors="replace")
        _, status, usage = os.wait4(proc.pid, 0)
        wall = (time.monotonic_ns() - t0) / 1e9
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            sys.exit(f"{argv[0]} ended with status {proc.returncode}")
        m = re.search(r"loop end: monotonic (\d+) ns", out)
        return {"wall": wall, "first": (int(m.group(1)) - t0) / 1e9 if m else None,
                "cpu": usage.ru_utime + usage.ru_stime, "maxrss_kib": usage.ru_maxrss}
    finally:
        shutil.rmtree(data, ignore_errors=True)


def files_of(listfile):
    out = []
    for line in open(listfile):
        p = line.strip()
        if not p:
            continue
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                out.extend(os.path.join(root, n) for n in names)
        elif os.path.isfile(p):
            out.append(p)
    return out


def evict(files):
    """Drops the files' pages from the page cache. Pages another running
    process has mapped (the C library, mostly) stay."""
    n = 0
    for f in files:
        try:
            fd = os.open(f, os.O_RDONLY)
        except OSError:
            continue
        try:
            # Only clean pages can be dropped: a file just written (a fresh
            # build) is written back first.
            try:
                os.fsync(fd)
            except OSError:
                pass
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            n += 1
        finally:
            os.close(fd)
    return n


_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.mmap.restype = ctypes.c_void_p
_libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                       ctypes.c_long]
_libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
_libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p]


def resident_bytes(path):
    """How many bytes of the file are in the page cache (mincore)."""
    try:
        size = os.path.getsize(path)
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        return 0
    try:
        if size == 0:
            return 0
        addr = _libc.mmap(None, size, mmap.PROT_READ, mmap.MAP_SHARED, fd, 0)
        if addr in (None, ctypes.c_void_p(-1).value):
            return 0
        try:
            pages = (size + mmap.PAGESIZE - 1) // mmap.PAGESIZE
            vec = ctypes.create_string_buffer(pages)
            if _libc.mincore(addr, size, vec) != 0:
                return 0
            return sum(b & 1 for b in vec.raw) * mmap.PAGESIZE
        finally:
            _libc.munmap(addr, size)
    finally:
        os.close(fd)


def libs(cmd):
    env = dict(os.environ, LD_DEBUG="files")
    proc = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seen = []
    for line in proc.stderr.decode(errors="replace").splitlines():
        m = re.search(r"calling init: (/\S+)", line)
        path = os.path.realpath(m.group(1)) if m else None
        if path and path not in seen:
            seen.append(path)
    return seen


def pair(runs, a, b, cold=None):
    files = files_of(cold) if cold else []
    left = []
    first_left = {}

    def one(cmd):
        if files:
            evict(files)
            kept = {f: resident_bytes(f) for f in files}
            left.append(sum(kept.values()))
            if not first_left:
                first_left.update(kept)
        return run_once(cmd)

    one(a)
    one(b)
    out = {"a": [], "b": [], "evicted_files": len(files)}
    if files:
        out["listed_kib"] = sum(os.path.getsize(f) for f in files) // 1024
    for i in range(runs):
        if i % 2 == 0:
            out["a"].append(one(a))
            out["b"].append(one(b))
        else:
            out["b"].append(one(b))
            out["a"].append(one(a))
    if files:
        out["resident_after_drop_kib"] = {"min": min(left) // 1024,
                                          "median": int(statistics.median(left)) // 1024,
                                          "max": max(left) // 1024}
        top = sorted(first_left.items(), key=lambda kv: -kv[1])[:8]
        out["resident_after_first_drop"] = {f: b // 1024 for f, b in top if b > 0}
    for key in ("wall", "first"):
        if any(r[key] is None for r in out["a"] + out["b"]):
            continue
        ratios = [x[key] / y[key] for x, y in zip(out["a"], out["b"])]
        for side in ("a", "b"):
            v = [r[key] for r in out[side]]
            out[f"{side}_{key}"] = {"min": min(v), "median": statistics.median(v), "max": max(v)}
        # Pair by pair, so a drift of the machine's speed weighs on both alike.
        out[f"ratio_{key}"] = {"min": min(ratios), "median": statistics.median(ratios),
                               "max": max(ratios)}
    return out


def cputime(errfile, cmd):
    with open(errfile, "w") as err:
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd[0]} failed, see {errfile}")
    return usage.ru_utime + usage.ru_stime


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces; the fields after it are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def cpu(pid, seconds):
    hz = os.sysconf("SC_CLK_TCK")
    t0, w0 = ticks(pid), time.monotonic()
    time.sleep(seconds)
    t1, w1 = ticks(pid), time.monotonic()
    return (t1 - t0) / hz / (w1 - w0) * 100.0


def hwm(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise SystemExit(f"no VmHWM for process {pid}")


def table(path):
    head = ["measurement", "Crossrace", "baseline", "ratio", "goal", "met?"]
    rows = [line.rstrip("\n").split("\t") for line in open(path) if line.strip()]
    print("| " + " | ".join(head) + " |")
    print("|" + "|".join("---" for _ in head) + "|")
    for r in rows:
        print("| " + " | ".join((r + [""] * len(head))[: len(head)]) + " |")


def main(argv):
    if len(argv) >= 2 and argv[0] == "pair":
        rest = argv[2:]
        cold = None
        if rest[:1] == ["--evict"] and len(rest) > 1:
            cold, rest = rest[1], rest[2:]
        if rest[:1] != ["--"] or "--" not in rest[1:]:
            sys.exit("usage: proc_measure.py pair RUNS [--evict LIST] -- A... -- B...")
        cut = rest.index("--", 1)
        print(json.dumps(pair(int(argv[1]), rest[1:cut], rest[cut + 1:], cold)))
    elif len(argv) >= 2 and argv[0] == "libs" and argv[1] == "--":
        print("\n".join(libs(argv[2:])))
    elif len(argv) == 2 and argv[0] == "evict":
        print(evict(files_of(argv[1])))
    elif len(argv) >= 4 and argv[0] == "cputime" and argv[2] == "--":
        print(f"{cputime(argv[1], argv[3:]):.3f}")
    elif len(argv) == 3 and argv[0] == "cpu":
        print(f"{cpu(int(argv[1]), float(argv[2])):.3f}")
    elif len(argv) == 2 and argv[0] == "hwm":
        print(hwm(int(argv[1])))
    elif len(argv) == 2 and argv[0] == "table":
        table(argv[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
