#!/usr/bin/env python3
"""Writes a MOLA_QX_P working folder with a wide precipitation table, as continental data sets
have: many more columns than the basin uses.

data/Pobs.txt: DATE and COLS column names, then ROWS daily rows from 1980-01-01, tab-separated,
values with three decimals (a fifth of them dry days, 0.000); about 7 bytes a cell, so the
default 5,000 rows x 20,000 columns make about 680 MB.
basin/localGeoData.txt and raing/ as pcp_scale_gen.py writes them.
"""
import random

from pcp_scale_gen import column_names, parse_arguments, write_pobs, write_subbasins


def main():
    a = parse_arguments(rows=5000, cols=20000)
    rng = random.Random(a.seed)
    names = column_names(a)
    pool = ["0.000"] * 125 + ["%.3f" % rng.uniform(0.01, 99.99) for _ in range(500)]
    # Rows are cut from a long shuffled run of cells, which is much quicker than drawing each
    # cell and still gives every row its own values.
    run = rng.choices(pool, k=a.cols * 8)

    def row_values():
        at = rng.randrange(len(run) - a.cols)
        return run[at:at + a.cols]

    write_pobs(a, names, row_values)
    write_subbasins(a, names, rng)


if __name__ == "__main__":
    main()
