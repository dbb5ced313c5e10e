#!/usr/bin/env python3
"""Writes a MOLA_QX_P working folder with a large precipitation table.

data/Pobs.txt: DATE and COLS column names, then ROWS daily rows from 1980-01-01, tab-separated,
values drawn from a pool of typical daily amounts (many dry days).
basin/localGeoData.txt: SUBBASINS lines in the basin converter's fixed columns; the first
GAUGES name Pobs columns spread over the table, the rest name no column.
raing/: empty.

pcp_wide_gen.py writes a wide table with the same folder and subbasin list.
"""
import argparse
import datetime
import os
import random


def parse_arguments(rows, cols, extra=()):
    """The command line: the folder and the table's sizes (defaults ROWS x COLS), and the
    generator's own switches EXTRA, (option, help) pairs."""
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--rows", type=int, default=rows)
    ap.add_argument("--cols", type=int, default=cols)
    ap.add_argument("--gauges", type=int, default=500)
    ap.add_argument("--subbasins", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    for option, text in extra:
        ap.add_argument(option, action="store_true", help=text)
    a = ap.parse_args()
    if a.gauges > min(a.cols, a.subbasins):
        ap.error("--gauges must not exceed --cols nor --subbasins")
    for sub in ("data", "basin", "raing"):
        os.makedirs(os.path.join(a.folder, sub), exist_ok=True)
    return a


def column_names(a):
    return [str(100001 + i) for i in range(a.cols)]


def write_pobs(a, names, row_values):
    """data/Pobs.txt: the header, then ROWS day rows whose values row_values() gives."""
    day = datetime.date(1980, 1, 1)
    one = datetime.timedelta(days=1)
    with open(os.path.join(a.folder, "data", "Pobs.txt"), "w", newline="\n") as f:
        f.write("DATE\t" + "\t".join(names) + "\n")
        for _ in range(a.rows):
            f.write(day.isoformat() + "\t" + "\t".join(row_values()) + "\n")
            day += one


def write_subbasins(a, names, rng):
    """basin/localGeoData.txt: GAUGES subbasins named after columns spread over the table, the
    others after no column, in shuffled order."""
    step = a.cols // a.gauges
    matched = [names[i * step] for i in range(a.gauges)]
    others = [str(900001 + i) for i in range(a.subbasins - a.gauges)]
    subids = matched + others
    rng.shuffle(subids)
    with open(os.path.join(a.folder, "basin", "localGeoData.txt"), "w", newline="\n") as f:
        for n, s in enumerate(subids):
            lon = -110.0 + 0.01 * n
            lat = 49.0 + 0.005 * n
            f.write("%10d%10d%12.0f%12.5f%12.5f%10d%10d%10d%12.3f%12.3f%12.3f%12.3f%12.8f%12.8f\n"
                    % (int(s), -9999, 2.5e6, lon, lat, 0, 1, 1, 650.0, 0.012, 0.0, 4200.0, 0.6, 0.4))


def main():
    a = parse_arguments(rows=15000, cols=2000)
    rng = random.Random(a.seed)
    names = column_names(a)
    pool = ["0"] * 12 + ["%.3g" % rng.uniform(0.01, 40.0) for _ in range(500)]
    write_pobs(a, names, lambda: rng.choices(pool, k=a.cols))
    write_subbasins(a, names, rng)


if __name__ == "__main__":
    main()
