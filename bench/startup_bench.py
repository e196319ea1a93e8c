#!/usr/bin/env python3
"""Start-up of the two programs as built, each in a process of its own.

For each program (the game build/shell/game, the chart build/chart/chart),
device profile and start (a first start: an empty documents directory; a
later start in Thai and in English: the records of an earlier start in
place), the program runs with SDL's dummy video and audio drivers and
--screenshot. bench/startup/first_frame_probe.c, loaded with LD_PRELOAD,
takes the screenshot's place: when the program writes it, the probe notes
the process's CPU time (user and system, every thread) and its peak resident
memory, and ends the process. So

  first frame: --screenshot-after 0, the CPU from exec to the first frame
               drawn (the dynamic loader included). Target: under 100 ms.
  peak memory: --screenshot-after 3000, the most memory held in the first
               3 s (the game's intro and menu, the chart's splash and the
               chart or the language choice). Target: under 100 MB.

Each figure is the minimum / median of --runs runs; each run starts from a
fresh copy of its documents directory, so every run is the same start.

Then the peak memory of the busiest screens, each in a process of its own
(the benchmark programs that open them through the app's own code, on the
software renderer at each profile's pixels), the most the process held:

  writing scene: writing_game_bench's BM_GameDragFrame, the writing game's
                 scene as the game opens it, every stroke of ฐ traced, three
                 times over (a fresh scene each time).
  chart scrolled: chart_bench's BM_ScrollingChartFrame, the chart's start
                 and its consonants scrolled 7 px a frame through 2,000 px
                 and back, a few hundred frames.

Target: under 100 MB, everywhere.

  cmake --build build-rel -j4 --target game_app chart_app first_frame_probe writing_game_bench chart_bench
  bench/startup_bench.py --build build-rel [--runs 9] [--programs game,chart]
                         [--profiles phone,tallphone,tablet] [--no-screens]
"""

import argparse
import json
import os
import re
import shutil
import statistics
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def version_of(header, name):
    """The app version a header sets (a record of another version is an update)."""
    with open(os.path.join(SOURCE, header), encoding="utf-8") as f:
        m = re.search(name + r'\s*=\s*"([^"]+)"', f.read())
    if not m:
        sys.exit(f"no {name} in {header}")
    return m.group(1)


# The programs: their binary, and the settings of a returning user in each
# language (the game numbers 1 Thai, 2 English; the chart the other way round).
PROGRAMS = {
    "game": {
        "binary": "shell/game",
        "settings": lambda lang: {"language": 1 if lang == "th" else 2,
                                  "version": version_of("foundation/config.h", "GAME_VERSION")},
    },
    "chart": {
        "binary": "chart/chart",
        # Past its second launch: no rating question on the way to the chart.
        "settings": lambda lang: {"language": 2 if lang == "th" else 1,
                                  "version": version_of("chart/chart_app.h", "GAME_VERSION"),
                                  "opened": 2},
    },
}


def run(binary, probe, profile, docs, after_ms):
    """One start; (cpu ms, peak kB) as the probe saw them, or None."""
    out = os.path.join(docs, "..", "probe.txt")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", APP_DOCUMENTS_DIR=docs,
               LD_PRELOAD=probe, FIRST_FRAME_PROBE_OUT=out)
    if os.path.exists(out):
        os.remove(out)
    pid = os.fork()
    if pid == 0:
        fd = os.open(os.devnull, os.O_WRONLY)
        os.dup2(fd, 1)
        os.dup2(fd, 2)
        args = [binary, "--device", profile, "--screenshot", os.path.join(docs, "..", "shot.png"),
                "--screenshot-after", str(after_ms)]
        os.execve(binary, args, env)
    _, status, _ = os.wait4(pid, 0)
    if status != 0 or not os.path.exists(out):
        return None
    with open(out) as f:
        user, sys_, rss = f.read().split()
    return float(user) + float(sys_), int(rss)


# The busiest screens: (name, benchmark program, its benchmark for a profile
# and a language). writing_game_bench numbers its profiles tablet 0, tall phone
# 1, phone 2 and its languages Thai 0, English 1; chart_bench takes the place
# in engine::deviceProfiles() (phone 1, tall phone 2, tablet 3) and the chart's
# language (Thai 2, English 1).
SCREENS = [
    ("writing scene", "writing_game_bench",
     lambda prof, lang: "BM_GameDragFrame/%d/%d/" % ({"tablet": 0, "tallphone": 1, "phone": 2}[prof],
                                                     0 if lang == "th" else 1)),
    ("chart scrolled", "chart_bench",
     lambda prof, lang: "BM_ScrollingChartFrame/%d/%d$" % ({"phone": 1, "tallphone": 2, "tablet": 3}[prof],
                                                           2 if lang == "th" else 1)),
]


def peak_of(binary, bench):
    """The peak resident memory (MB) of one benchmark in a process of its own, or None."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    pid = os.fork()
    if pid == 0:
        fd = os.open(os.devnull, os.O_WRONLY)
        os.dup2(fd, 1)
        os.dup2(fd, 2)
        os.execve(binary, [binary, "--benchmark_filter=" + bench], env)
    _, status, usage = os.wait4(pid, 0)
    return usage.ru_maxrss / 1024 if status == 0 else None


def screens(build, profiles):
    print(f"{'screen':15} {'profile':10} {'peak MB th / en':>16}")
    failed = False
    for name, program, bench in SCREENS:
        binary = os.path.join(build, "bench", program)
        if not os.path.exists(binary):
            print(f"{name:15} no {binary}: cmake --build --target {program}")
            failed = True
            continue
        for profile in profiles:
            peaks = [peak_of(binary, bench(profile, lang)) for lang in ("th", "en")]
            failed = failed or None in peaks
            shown = " / ".join("failed" if p is None else f"{p:5.1f}" for p in peaks)
            print(f"{name:15} {profile:10} {shown:>16}", flush=True)
    return failed


def fresh_copy(seed, work):
    docs = os.path.join(work, "docs")
    shutil.rmtree(docs, ignore_errors=True)
    if seed:
        shutil.copytree(seed, docs)
    else:
        os.makedirs(docs)
    return docs


def seeded(binary, probe, prog, profile, lang, work):
    """The documents directory of a returning user: the settings, then one start run to 3 s."""
    seed = os.path.join(work, "seed")
    shutil.rmtree(seed, ignore_errors=True)
    os.makedirs(seed)
    with open(os.path.join(seed, "settings.json"), "w") as f:
        json.dump(PROGRAMS[prog]["settings"](lang), f)
    if run(binary, probe, profile, seed, 3000) is None:
        sys.exit(f"{binary} --device {profile} failed its seeding start")
    return seed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-rel")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--programs", default="game,chart")
    ap.add_argument("--profiles", default="phone,tallphone,tablet")
    ap.add_argument("--no-screens", action="store_true", help="leave out the busiest screens")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    probe = os.path.join(build, "bench", "libfirst_frame_probe.so")
    if not os.path.exists(probe):
        sys.exit(f"no {probe}: cmake --build {a.build} --target first_frame_probe")
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; min / median of {a.runs} runs")
    print(f"{'program':6} {'profile':10} {'start':9} {'first frame CPU ms':>19} {'peak MB (3 s)':>14}")
    work = tempfile.mkdtemp(prefix="startup-bench-")
    failed = False
    try:
        for prog in a.programs.split(","):
            binary = os.path.join(build, PROGRAMS[prog]["binary"])
            for profile in a.profiles.split(","):
                for start in ("first", "later th", "later en"):
                    seed = None if start == "first" else seeded(binary, probe, prog, profile, start[-2:], work)
                    cpu, peak = [], []
                    for _ in range(a.runs):
                        r = run(binary, probe, profile, fresh_copy(seed, work), 0)
                        m = run(binary, probe, profile, fresh_copy(seed, work), 3000)
                        if r is None or m is None:
                            failed = True
                            continue
                        cpu.append(r[0])
                        peak.append(m[1] / 1024)
                    if not cpu:
                        print(f"{prog:6} {profile:10} {start:9} failed")
                        continue
                    print(f"{prog:6} {profile:10} {start:9} {min(cpu):9.1f} / {statistics.median(cpu):6.1f} "
                          f"{min(peak):6.1f} / {statistics.median(peak):5.1f}", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if not a.no_screens:
        failed = screens(build, a.profiles.split(",")) or failed
    print(f"load average {os.getloadavg()[0]:.1f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
