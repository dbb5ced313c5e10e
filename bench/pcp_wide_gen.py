#!/usr/bin/env python3
"""Writes a MOLA_QX_P working folder with a wide precipitation table, as continental data sets
have: many more columns than the basin uses.

data/Pobs.txt: DATE and COLS column names, then ROWS daily rows from 1980-01-01, tab-separated,
values with three decimals (a fifth of them dry days, 0.000); about 7 bytes a cell, so the
default 5,000 rows x 20,000 columns make about 680 MB.
basin/localGeoData.txt: SUBBASINS lines in the basin converter's fixed columns; the first
GAUGES name Pobs columns spread over the table, the rest name no column.
raing/: empty.
"""
import argparse
import datetime
import os
import random


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--rows", type=int, default=5000)
    ap.add_argument("--cols", type=int, default=20000)
    ap.add_argument("--gauges", type=int, default=500)
    ap.add_argument("--subbasins", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    if a.gauges > min(a.cols, a.subbasins):
        ap.error("--gauges must not exceed --cols nor --subbasins")

    rng = random.Random(a.seed)
    for sub in ("data", "basin", "raing"):
        os.makedirs(os.path.join(a.folder, sub), exist_ok=True)

    names = [str(100001 + i) for i in range(a.cols)]
    pool = ["0.000"] * 125 + ["%.3f" % rng.uniform(0.01, 99.99) for _ in range(500)]
    # Rows are cut from a long shuffled run of cells, which is much quicker than drawing each
    # cell and still gives every row its own values.
    run = rng.choices(pool, k=a.cols * 8)
    day = datetime.date(1980, 1, 1)
    one = datetime.timedelta(days=1)
    with open(os.path.join(a.folder, "data", "Pobs.txt"), "w", newline="\n") as f:
        f.write("DATE\t" + "\t".join(names) + "\n")
        for _ in range(a.rows):
            at = rng.randrange(len(run) - a.cols)
            f.write(day.isoformat() + "\t" + "\t".join(run[at:at + a.cols]) + "\n")
            day += one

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


if __name__ == "__main__":
    main()
