#!/usr/bin/env python3
"""Times reading every year file (*_rag.tb0) of a folder into Python, three ways, the runs
interleaved, and prints the median wall time of each:

  mola -> numpy        mola.read_tb0 on each file, the values stacked into one array
  mola -> DataFrame    mola.read_tb0(as_dataframe=True) on each file, concatenated
  pandas by hand       the header read line by line for the column names, :StartDate and
                       :DeltaT, the values with pandas.read_csv, concatenated

and checks that the three give the same values and dates.

    python_read_bench.py FOLDER [--runs N]
"""
import argparse
import statistics
import time
from pathlib import Path

import numpy as np
import pandas as pd

import mola


def with_mola(files):
    tables = [mola.read_tb0(f) for f in files]
    return np.concatenate([t["values"] for t in tables]), np.concatenate([t["dates"] for t in tables])


def with_mola_dataframes(files):
    return pd.concat([mola.read_tb0(f, as_dataframe=True) for f in files])


def with_pandas(files):
    frames = []
    for f in files:
        names, start, hours = None, None, 24
        with open(f) as text:
            for n, line in enumerate(text, 1):
                words = line.split()
                key = words[0].lower() if words else ""
                if key == ":columnname":
                    names = words[1:]
                elif key == ":startdate":
                    start = words[1]
                elif key == ":deltat":
                    hours = int(words[1])
                elif key == ":endheader":
                    break
        frame = pd.read_csv(f, skiprows=n, header=None, names=names, sep=r"\s+", dtype="float32")
        frame.index = pd.date_range(start, periods=len(frame), freq=f"{hours}h", name="date")
        frames.append(frame)
    return pd.concat(frames)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder", type=Path)
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    files = sorted(a.folder.glob("*_rag.tb0"))
    ways = {"mola -> numpy": with_mola, "mola -> DataFrame": with_mola_dataframes, "pandas by hand": with_pandas}
    times = {name: [] for name in ways}
    results = {}
    for _ in range(a.runs):
        for name, read in ways.items():
            t0 = time.perf_counter()
            results[name] = read(files)
            times[name].append(time.perf_counter() - t0)

    values, dates = results["mola -> numpy"]
    for name in ("mola -> DataFrame", "pandas by hand"):
        frame = results[name]
        assert np.array_equal(frame.to_numpy(), values), name
        assert np.array_equal(frame.index.to_numpy().astype("datetime64[m]"), dates), name
    print(f"{len(files)} year files, {values.shape[0]} days x {values.shape[1]} gauges "
          f"({values.size:,} values); median of {a.runs} runs:")
    reference = statistics.median(times["pandas by hand"])
    for name, t in times.items():
        m = statistics.median(t)
        print(f"  {name:18s} {m:7.3f} s   ({reference / m:4.1f}x the pandas script's speed)")


if __name__ == "__main__":
    main()
