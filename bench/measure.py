"""Runs the benchmark's cases headless and prints one table. Start it through bench/run.

Budgets are host instructions under callgrind, which repeat exactly; the times are only for orientation.
Every figure is the difference between a longer and a shorter run, so start-up does not count.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from cases import CASES, FIRST_FRAME, LONG_RUNS, MEGABYTES_BUDGET, START_BUDGET

COUNTED_FRAMES = 60
TIMED_FRAMES = 1200
FLOOR_SOURCE = Path(__file__).parent / "floor.cpp"


def play(build, case, frames, wrapper):
    """Plays the prelude and `frames` more under `wrapper`; returns the seconds taken and the wrapper's report."""
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        (folder / "tavro").mkdir()
        for file, contents in case.settings.items():
            (folder / "tavro" / file).write_bytes(contents)
        shutil.copy(build / case.cartridge, folder / "game.smc")
        (folder / "script").write_text(f"{case.prelude}\nwait {frames}\n")
        command = [*wrapper, build / "tavro-headless", "script", "-e", *case.arguments.split(), "game.smc"]
        start = time.perf_counter()
        subprocess.run(command, cwd=folder, env={"PATH": os.environ["PATH"], "XDG_CONFIG_HOME": name}, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        return time.perf_counter() - start, (folder / "report").read_text()


def callgrind(build, case, frames):
    toggles = [f"--toggle-collect={function}" for function in case.within]
    return play(build, case, frames, ["valgrind", "-q", "--tool=callgrind", "--callgrind-out-file=report", *toggles])[1]


def instructions(build, case, frames):
    return int(re.search(r"^totals: (\d+)", callgrind(build, case, frames), re.M)[1])


def instructions_a_frame(build, case):
    frames = case.counted_frames
    count = (instructions(build, case, frames) - instructions(build, case, 0)) / frames
    if count <= 0:
        raise RuntimeError(f"{case.name}: nothing was counted")
    return count - (instructions_a_frame(build, case.minus) if case.minus else 0)


def seconds_and_megabytes(build, case, frames):
    seconds, kilobytes = play(build, case, frames, ["time", "--format=%M", "--output=report"])
    return seconds, int(kilobytes) / 1024


def time_and_memory(build, case):
    short, _ = seconds_and_megabytes(build, case, 0)
    long, megabytes = seconds_and_megabytes(build, case, TIMED_FRAMES)
    return max(long - short, 1e-6) / TIMED_FRAMES, megabytes


def print_profile(build, case):
    frames = 10 * COUNTED_FRAMES
    with tempfile.NamedTemporaryFile("w") as report:
        report.write(callgrind(build, case, frames))
        report.flush()
        listing = subprocess.check_output(["callgrind_annotate", "--threshold=95", report.name], text=True)
    print(f"{case.name}: start-up, the prelude and {frames} frames")
    print("\n".join(line[:160] for line in listing.splitlines() if "%" in line))


def floor_instructions_a_frame(build):
    """The bare frame: counted over 160 frames and over 60, like the program, and built as its header says."""
    program = build / "bench" / "floor"
    subprocess.run(["g++", "-O2", "-std=c++20", "-o", program, FLOOR_SOURCE], check=True)

    def count(frames):
        with tempfile.TemporaryDirectory() as folder:
            report = Path(folder) / "report"
            subprocess.run(["valgrind", "-q", "--tool=callgrind", f"--callgrind-out-file={report}", program,
                            str(frames)], check=True, stdout=subprocess.DEVNULL)
            return int(re.search(r"^totals: (\d+)", report.read_text(), re.M)[1])

    return (count(COUNTED_FRAMES + 100) - count(COUNTED_FRAMES)) / 100


def print_table(build, cases):
    with ThreadPoolExecutor(max(os.cpu_count() // 2, 1)) as pool:
        floor = pool.submit(floor_instructions_a_frame, build) if any(case.floors for case in cases) else None
        counts = list(pool.map(lambda case: instructions_a_frame(build, case), cases))
        floor = floor.result() if floor else 0
    if floor:
        print(f"{'the bare frame':44}{floor:12,.0f}")
    print(f"{'case':44}{'host instr.':>12}{'budget':>12}{'':10}{'ms/frame':>9}{'x real':>8}{'peak MB':>9}"
          f"{'x floor':>9}")
    all_within = True
    for case, count in zip(cases, counts):
        seconds, megabytes = time_and_memory(build, case)
        figure, unit = (count / case.per, "an instr.") if case.per else (count, "a frame")
        budget = case.floors * floor if case.floors else case.budget
        over = 0 < budget < figure or megabytes > MEGABYTES_BUDGET
        all_within &= not over
        shown = f"{budget:,.0f}" if budget else "-"
        ratio = f"{count / floor:9.2f}" if floor and not case.per else f"{'':9}"
        print(f"{case.name:44}{figure:12,.{1 if case.per else 0}f}{shown:>12} {unit:9}"
              f"{seconds * 1000:9.3f}{1 / 60 / seconds:8.0f}{megabytes:9.1f}{ratio}{'  OVER BUDGET' if over else ''}")
    return all_within


def print_lifetime(build):
    """What a run costs once: its start, and the memory that it ends up with."""
    start = instructions(build, FIRST_FRAME, 0)
    print(f"{'start, first frame and exit':44}{start:12,}{START_BUDGET:12,}")
    all_within = start <= START_BUDGET
    for short, long in LONG_RUNS:
        before, after = (seconds_and_megabytes(build, case, 0)[1] for case in (short, long))
        all_within &= after <= min(MEGABYTES_BUDGET, before + 0.5)
        print(f"{short.name:96}{before:9.1f}\n{long.name:96}{after:9.1f}")
    return all_within


def main(build, *words):
    wanted = [word for word in words if word != "--profile"]
    cases = [case for case in CASES if not wanted or any(word in case.name for word in wanted)]
    if "--profile" not in words:
        within = print_table(Path(build), cases)
        if not wanted or "lifetime" in wanted:
            within &= print_lifetime(Path(build))
        return 0 if within else 1
    for case in cases:
        print_profile(Path(build), case)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
