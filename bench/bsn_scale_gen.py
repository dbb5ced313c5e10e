#!/usr/bin/env python3
"""Writes a make_MOLA_bsn working folder with a large subbasin table.

data/GeoData.txt: ROWS subbasins with 12 named columns and CLASSES land-class columns, listed
upstream first. BASIN of them drain, through a random tree, to the single outlet (-9999),
which stands at 3/4 of the table; the in-basin rows are spread over the rows before it. Every
other row drains into a later row outside the basin or ends its own network with -1, so the
table has exactly one outlet and the basin exactly BASIN subbasins.
basin/class_combine.csv: the CLASSES old classes merged into NEW classes (wetland third from
the end, impervious last). basin/milk.map: a LatLong header covering the basin.
debug/: empty.
"""
import argparse
import os
import random


def network(rng, rows, basin):
    """The subids and receiving subids of the table: `basin` rows draining through a random tree
    to the one outlet at 3/4 of the table, the other rows into later rows outside the basin or
    ending with -1."""
    outlet = rows * 3 // 4  # 0-based row of the outlet
    in_basin = sorted(rng.sample(range(outlet), basin - 1)) + [outlet]
    subid = [100000 + 7 * n for n in range(rows)]
    maindown = [None] * rows
    for i, row in enumerate(in_basin[:-1]):
        j = rng.randint(i + 1, min(i + 40, len(in_basin) - 1))
        maindown[row] = subid[in_basin[j]]
    maindown[outlet] = -9999
    members = set(in_basin)
    # Rows outside the basin drain into a later row outside the basin, or end with -1.
    later_outside = None
    for n in range(rows - 1, -1, -1):
        if n in members:
            continue
        if later_outside is None or rng.random() < 0.02:
            maindown[n] = -1
        else:
            maindown[n] = subid[later_outside]
        if rng.random() < 0.3 or later_outside is None:
            later_outside = n
    return subid, maindown


def write_table(path, rng, subid, maindown, classes):
    """data/GeoData.txt: the named columns and `classes` land-class fractions of each row."""
    names = ["subid", "maindown", "area", "longitude", "latitude", "lakedataid", "ilregion",
             "olregion", "elev_mean", "slope_mean", "lake_depth", "rivlen"]
    names += ["SLC_%d" % k for k in range(1, classes + 1)]
    with open(path, "w", newline="\n") as f:
        f.write("\t".join(names) + "\n")
        for n in range(len(subid)):
            weights = [rng.random() if rng.random() < 0.3 else 0.0 for _ in range(classes)]
            total = sum(weights) or 1.0
            fr = ["%.6f" % (w / total) if w else "0" for w in weights]
            f.write("\t".join([
                str(subid[n]), str(maindown[n]), "%d" % rng.randint(100000, 50000000),
                "%.5f" % rng.uniform(-110.0, -100.0), "%.5f" % rng.uniform(49.0, 55.0),
                "0", str(rng.randint(1, 40)), str(rng.randint(1, 40)),
                "%.3f" % rng.uniform(200.0, 1500.0), "%.3f" % rng.uniform(0.0, 20.0), "0",
                "%.1f" % rng.uniform(500.0, 30000.0)] + fr) + "\n")


def write_class_combine(path, classes, new):
    """basin/class_combine.csv: old class k into new class (k - 1) % new + 1."""
    with open(path, "w", newline="\n") as f:
        f.write("class_combine_version,2\n")
        f.write("old_name,description,old_class,new_class,new_name\n")
        for k in range(1, classes + 1):
            n = (k - 1) % new + 1
            f.write("slc%d,land_class_%d,%d,%d,Class%d\n" % (k, k, k, n, n))


def write_map(path):
    """basin/milk.map: a LatLong grid covering the subbasins' positions."""
    with open(path, "w", newline="\n") as f:
        f.write(":Projection LatLong\n:Ellipsoid WGS84\n:xOrigin -110.0\n:yOrigin 49.0\n"
                ":xCount 200\n:yCount 120\n:xDelta 0.05\n:yDelta 0.05\n"
                ":NominalGridSize_AL 5000.0\n:endHeader\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--rows", type=int, default=130000)
    ap.add_argument("--basin", type=int, default=3000)
    ap.add_argument("--classes", type=int, default=48)
    ap.add_argument("--new", type=int, default=10)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    if not 1 <= a.basin <= a.rows * 3 // 4 or a.new < 3 or a.new > a.classes:
        ap.error("need 1 <= --basin <= 3/4 of --rows and 3 <= --new <= --classes")

    rng = random.Random(a.seed)
    for sub in ("data", "basin", "debug"):
        os.makedirs(os.path.join(a.folder, sub), exist_ok=True)
    subid, maindown = network(rng, a.rows, a.basin)
    write_table(os.path.join(a.folder, "data", "GeoData.txt"), rng, subid, maindown, a.classes)
    write_class_combine(os.path.join(a.folder, "basin", "class_combine.csv"), a.classes, a.new)
    write_map(os.path.join(a.folder, "basin", "milk.map"))


if __name__ == "__main__":
    main()
