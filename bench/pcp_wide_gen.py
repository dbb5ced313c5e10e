#!/usr/bin/env python3
"""Writes a MOLA_QX_P working folder with a wide precipitation table, as continental data sets
have: many more columns than the basin uses.

data/Pobs.txt: DATE and COLS column names, then ROWS daily rows from 1980-01-01, tab-separated,
values with three decimals (a fifth of them dry days, 0.000); about 7 bytes a cell, so the
default 5,000 rows x 20,000 columns make about 680 MB.
With --short-cells the cells are as short as real rain tables have them: 83% dry days written
0.0, the others one to three decimals below 50 (mostly one, mostly small amounts); about 4.1
bytes a cell with its tab, 410 MB at the default size.
basin/localGeoData.txt and raing/ as pcp_scale_gen.py writes them.
"""
import random

from pcp_scale_gen import column_names, parse_arguments, write_pobs, write_subbasins


def wet_day(rng):
    """A wet day's amount below 50, with one decimal (7 in 10), two or three."""
    decimals = rng.choices([1, 2, 3], weights=[70, 20, 10])[0]
    amount = rng.expovariate(1 / 6.0)
    while amount >= 50:
        amount = rng.expovariate(1 / 6.0)
    return "%.*f" % (decimals, max(amount, 10.0 ** -decimals))


def main():
    a = parse_arguments(rows=5000, cols=20000, extra=[("--short-cells", "cells as short as real rain tables have")])
    rng = random.Random(a.seed)
    names = column_names(a)
    if a.short_cells:
        pool = ["0.0"] * 830 + [wet_day(rng) for _ in range(170)]
    else:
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
