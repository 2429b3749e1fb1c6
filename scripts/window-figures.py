#!/usr/bin/env python3
"""The window's figures: start to first presented frame, peak resident memory, and the
game process's CPU per frame of a full-board battle beyond what the same battle costs
headless (that is, what drawing and presenting cost).

Needs a display (DISPLAY=:99 under `Xvfb :99 -screen 0 1080x1920x24`). Prints each
figure as min / median / max over the runs.

    scripts/window-figures.py build/vantorel [--runs 5]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FULL_BOARD = ("0,0,near,5_1,0,near,6_2,0,near,7_3,0,near,6_4,0,near,5_0,1,far,5_1,1,phep,6_2,1,far,7_3,1,phep,6_4,1,far,5_"
              "0,2,phep,4_1,2,far,6_2,2,phep,7_3,2,far,6_4,2,phep,4")
SETUP = ("set FirstGame int 1\nset Tutorial int 1\nset level int 25\nset mCoin text 1000\n"
         f"set ListContainerPlayer text {FULL_BOARD}\n")
SHORT, LONG = 60, 300  # battle frames of the two runs whose difference is timed


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def run(cmd, env=None):
    """Runs cmd; returns (seconds to the first-frame line or None, cpu seconds, peak RSS MiB)."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
    first = None
    for line in p.stderr:
        if first is None and "first frame presented" in line:
            first = time.monotonic() - start
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited with {p.returncode}")
    return first, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def spread(values, unit):
    v = sorted(values)
    return f"{v[0]:.1f} / {statistics.median(v):.1f} / {v[-1]:.1f} {unit}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        sys.exit("no display: run under Xvfb with DISPLAY set")
    work = tempfile.mkdtemp(prefix="vt-window-figures-")
    try:
        base = os.path.join(work, "base")
        write(os.path.join(work, "setup.txt"), SETUP)
        run([args.binary, "--headless", "--data-dir", base, "--script", os.path.join(work, "setup.txt")])
        for n in (SHORT, LONG):
            write(os.path.join(work, f"fight{n}.txt"), f"wait 1\nclick PressFight\nframes {n}\n")
        write(os.path.join(work, "one.txt"), "frames 1\n")

        def fresh():
            d = tempfile.mkdtemp(dir=work)
            shutil.copytree(base, d, dirs_exist_ok=True)
            return d

        starts, peaks, per_frame = [], [], []
        for _ in range(args.runs):
            first, _, _ = run([args.binary, "--data-dir", fresh(), "--script", os.path.join(work, "one.txt")])
            if first is None:
                sys.exit("the window printed no first-frame line")
            starts.append(first * 1000.0)
            cpu = {}
            for mode in ("window", "headless"):
                for n in (SHORT, LONG):
                    cmd = [args.binary, "--data-dir", fresh(), "--seed", "1", "--scene", "GamePlay", "--script",
                           os.path.join(work, f"fight{n}.txt")]
                    if mode == "headless":
                        cmd.insert(1, "--headless")
                    _, cpu[mode, n], peak = run(cmd)
                    if mode == "window" and n == LONG:
                        peaks.append(peak)
            window = (cpu["window", LONG] - cpu["window", SHORT]) / (LONG - SHORT)
            headless = (cpu["headless", LONG] - cpu["headless", SHORT]) / (LONG - SHORT)
            per_frame.append((window - headless) * 1000.0)
        print(f"window start to first presented frame: {spread(starts, 'ms')}")
        print(f"window peak resident memory, full-board battle: {spread(peaks, 'MiB')}")
        print(f"full-board battle frame in the window, game process CPU beyond headless: {spread(per_frame, 'ms')}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
