#!/usr/bin/env python3
"""Starts two runs of each program together in one working folder, ROUNDS times, and checks
that no result file and no set of results mixes the two runs.

make_MOLA_bsn: the two runs choose other outlets and wetland splits (the example's outlet and
--wetland 1; subbasin 105 and --wetland 2), so that every file they write differs; after each round the folder's results must be exactly
those of one of the two runs (as a run alone writes them). MOLA_QX_P: the two runs write the
same files; each round's files must be those of a run alone. Each run either ends normally or
stops at once with the message of a folder in use (exit status 1); at least one ends
normally; no temporary .part file and no lock file is left.

  tests/stress/two_runs_one_folder.py --bin BUILD_DIR [--rounds 50] [--example examples/small-basin]

BUILD_DIR is a build folder of the project (build/default). Prints the rounds where one run
stopped and those where the two ran one after the other; exits 1 at the first mixed round.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def files_below(root, skip=()):
    out = {}
    for folder, _, names in os.walk(root):
        for n in names:
            p = os.path.join(folder, n)
            rel = os.path.relpath(p, root).replace(os.sep, "/")
            if rel in skip:
                continue
            with open(p, "rb") as f:
                data = f.read()
            # The watershed table's :Created line is the time of the run.
            out[rel] = re.sub(rb":Created[^\n]*\n", b"", data)
    return out


def results(folder):
    """The files in the folder but the inputs: what the runs wrote."""
    inputs = {"answers.txt", "data/GeoData.txt", "data/Pobs.txt", "basin/class_combine.csv", "basin/milk.map"}
    return files_below(folder, inputs)


def start(exe, folder, args, log):
    return subprocess.Popen([exe, *args], cwd=folder, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)


def one_program(name, exe, example, args_pair, rounds, work):
    # What each run writes alone.
    alone = []
    for k, args in enumerate(args_pair):
        folder = os.path.join(work, f"{name}-alone-{k}")
        shutil.copytree(example, folder)
        r = subprocess.run([exe, *args], cwd=folder, stdin=subprocess.DEVNULL, capture_output=True)
        if r.returncode != 0:
            sys.exit(f"{name} {' '.join(args)} alone: exit {r.returncode}\n{r.stdout.decode()}")
        alone.append(results(folder))

    stopped = one_after_other = 0
    for round_ in range(rounds):
        folder = os.path.join(work, f"{name}-round")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(example, folder)
        logs = [open(os.path.join(work, f"{name}-log-{k}"), "w+b") for k in range(2)]
        runs = [start(exe, folder, args, logs[k]) for k, args in enumerate(args_pair)]
        codes = [p.wait() for p in runs]
        texts = []
        for log in logs:
            log.seek(0)
            texts.append(log.read().decode(errors="replace"))
            log.close()
        problem = None
        for code, text in zip(codes, texts):
            if code == 1 and "is in use by another run:" in text:
                continue
            if code != 0:
                problem = f"a run ended with exit status {code}:\n{text}"
        if codes.count(0) == 0:
            problem = problem or "neither run ended normally"
        got = results(folder)
        leftovers = [f for f in got if f.endswith(".part") or f == "mola_run.lock"]
        if leftovers:
            problem = problem or f"left over: {leftovers}"
        if got not in alone:
            mixed = [f for f in sorted(set(got) | set(alone[0]) | set(alone[1]))
                     if got.get(f) not in (alone[0].get(f), alone[1].get(f))]
            which = {f: [k for k in (0, 1) if got.get(f) == alone[k].get(f)] for f in got}
            problem = problem or (f"the results are those of neither run alone; files of no run: {mixed}; "
                                  f"files by run: {which}")
        if problem:
            print(f"{name} round {round_ + 1}: {problem}")
            return False
        if codes.count(0) == 1:
            stopped += 1
        else:
            one_after_other += 1
    print(f"{name}: {rounds} rounds, {stopped} with one run stopped (folder in use), "
          f"{one_after_other} one after the other; never a mixed result")
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="the build folder (build/default)")
    ap.add_argument("--rounds", type=int, default=50)
    ap.add_argument("--example", default=os.path.join(HERE, "..", "..", "examples", "small-basin"))
    a = ap.parse_args()
    a.bin = os.path.abspath(a.bin)
    suffix = ".exe" if os.name == "nt" else ""
    bsn = os.path.join(a.bin, "Utilities", "MOLA_QX_bsn", "make_MOLA_bsn" + suffix)
    pcp = os.path.join(a.bin, "Utilities", "Mola_QX_pcp", "MOLA_QX_P" + suffix)

    with tempfile.TemporaryDirectory(prefix="two-runs-") as work:
        # MOLA_QX_P reads what make_MOLA_bsn wrote: its folders start from a complete run.
        base = os.path.join(work, "after-bsn")
        shutil.copytree(a.example, base)
        r = subprocess.run([bsn, "--outlet", "auto", "--wetland", "1"], cwd=base, stdin=subprocess.DEVNULL,
                           capture_output=True)
        if r.returncode != 0:
            sys.exit(f"make_MOLA_bsn on the example: exit {r.returncode}\n{r.stdout.decode()}")

        ok = one_program("make_MOLA_bsn", bsn, a.example,
                         (["--outlet", "auto", "--wetland", "1"], ["--outlet", "105", "--wetland", "2"]),
                         a.rounds, work)
        ok = ok and one_program("MOLA_QX_P", pcp, base, ([], []), a.rounds, work)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
