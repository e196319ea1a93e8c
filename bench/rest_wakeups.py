#!/usr/bin/env python3
"""Wake-ups a second of the two programs at rest, in their real window.

Each program (the game build/shell/game at its main menu, the chart
build/chart/chart at its first chart) runs as a returning user would start it
(the records of an earlier start in a scratch documents directory) in its
window on SDL's X11 video driver, on an X server without a screen (Xvfb,
started here on a free display), with SDL's dummy audio driver unless
SDL_AUDIODRIVER says otherwise. After the screen has settled (--settle s:
the game's intro and fades end before 10.5 s, the chart's splash at 2 s),
the context switches of every thread of the process
(/proc/PID/task/*/status: voluntary and involuntary) are counted over
--seconds s: each is a thread waking. The threads that woke are listed by
name. Target: no periodic wake-up (0 a second; a timer of the program's own
is a wake-up only when it is due).

  cmake --build build-rel -j4 --target game_app chart_app
  bench/rest_wakeups.py --build build-rel [--programs game,chart]
                        [--profiles phone,tallphone,tablet] [--languages th,en]
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def version_of(header):
    with open(os.path.join(SOURCE, header), encoding="utf-8") as f:
        return re.search(r'GAME_VERSION\s*=\s*"([^"]+)"', f.read()).group(1)


PROGRAMS = {
    "game": ("shell/game", lambda lang: {"language": 1 if lang == "th" else 2,
                                          "version": version_of("foundation/config.h")}),
    # Past its second launch: no rating question on the way to the chart.
    "chart": ("chart/chart", lambda lang: {"language": 2 if lang == "th" else 1,
                                            "version": version_of("chart/chart_app.h"), "opened": 2}),
}


def switches(pid):
    """{thread id: (name, voluntary + involuntary context switches)}."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                s = f.read()
        except OSError:
            continue
        name = re.search(r"^Name:\s*(.*)$", s, re.M).group(1)
        n = sum(int(v) for v in re.findall(r"^(?:non)?voluntary_ctxt_switches:\s*(\d+)$", s, re.M))
        out[tid] = (name, n)
    return out


def start_xvfb():
    for n in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        p = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x2500x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return p, f":{n}"
            time.sleep(0.1)
        p.kill()
    sys.exit("no display for Xvfb")


def measure(binary, profile, docs, display, settle, seconds):
    env = dict(os.environ, SDL_VIDEODRIVER="x11", DISPLAY=display, APP_DOCUMENTS_DIR=docs)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    p = subprocess.Popen([binary, "--device", profile], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if p.poll() is not None:
            return None
        a = switches(p.pid)
        time.sleep(seconds)
        b = switches(p.pid)
    finally:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    woke = {}
    for tid, (name, n) in b.items():
        d = n - a.get(tid, (name, 0))[1]
        if d:
            woke[name] = woke.get(name, 0) + d
    # Threads that ended within the window count what they did before.
    for tid, (name, n) in a.items():
        if tid not in b:
            woke[name + " (ended)"] = woke.get(name + " (ended)", 0)
    return sum(woke.values()) / seconds, woke


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-rel")
    ap.add_argument("--programs", default="game,chart")
    ap.add_argument("--profiles", default="phone")
    ap.add_argument("--languages", default="th")
    ap.add_argument("--settle", type=float, default=14)
    ap.add_argument("--seconds", type=float, default=10)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="rest-wakeups-")
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
          f"wake-ups a second over {a.seconds:g} s from {a.settle:g} s")
    try:
        for prog in a.programs.split(","):
            binary, settings = PROGRAMS[prog]
            for profile in a.profiles.split(","):
                for lang in a.languages.split(","):
                    docs = os.path.join(work, "docs")
                    shutil.rmtree(docs, ignore_errors=True)
                    os.makedirs(docs)
                    with open(os.path.join(docs, "settings.json"), "w") as f:
                        json.dump(settings(lang), f)
                    r = measure(os.path.join(build, binary), profile, docs, display, a.settle, a.seconds)
                    if r is None:
                        print(f"{prog:6} {profile:10} {lang}  failed to start")
                        continue
                    rate, woke = r
                    names = ", ".join(f"{k} {v / a.seconds:.1f}" for k, v in sorted(woke.items(), key=lambda kv: -kv[1]))
                    print(f"{prog:6} {profile:10} {lang}  {rate:6.1f} a second  ({names or 'no thread woke'})",
                          flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()
    print(f"load average {os.getloadavg()[0]:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
