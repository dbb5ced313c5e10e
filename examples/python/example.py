#!/usr/bin/env python3
"""Converts the example working folder through the module mola and draws two of its results.

A copy of examples/small-basin (in a temporary folder) is converted as the programs would
convert it: make_basin with the answers of its answers.txt (outlet "auto", wetland split 1),
then convert_precipitation. The picture (PNG, default mola_example.png in the current folder,
or the file named on the command line) shows the daily rain of one gauge over one year, from
its year file, and the drainage area of every grid along the network, from the watershed
table. Without matplotlib (Debian: python3-matplotlib) the picture is skipped with a message.

    python3 example.py [PICTURE.png]
"""
import shutil
import sys
import tempfile
from pathlib import Path

import mola

EXAMPLE = Path(__file__).resolve().parent.parent / "small-basin"
GAUGE, YEAR = "101", 1996


def convert(folder):
    """Both converters on the working folder; their console lines are kept, not printed."""
    basin = mola.make_basin(folder, outlet="auto", wetland=1)
    rain = mola.convert_precipitation(folder)
    for warning in basin.warnings + rain.warnings:
        print(warning)
    print(f"{basin.program}: {basin.console[-1].strip()}; {rain.program}: {rain.console[-1].strip()}")


def draw(folder, picture):
    try:
        import matplotlib
    except ImportError:
        print("matplotlib is not installed (Debian: python3-matplotlib): no picture drawn")
        return
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    year = mola.read_tb0(folder / "raing" / f"{YEAR}0101_rag.tb0")
    gauge = year["columns"]["name"].index(GAUGE)
    shed = mola.read_watershed(folder / "basin" / "new_GeoData.txt")
    grids = shed["columns"]
    inside = shed["header"]["numGridsInBasin"]  # the rows after these: the outlet row

    fig, (rain_axes, net_axes) = plt.subplots(1, 2, figsize=(12, 4.5))
    rain_axes.bar(year["dates"], year["values"][:, gauge], width=1.0, color="tab:blue")
    rain_axes.set_title(f"Daily rain at gauge {GAUGE}, {YEAR}")
    # The values are those of data\Pobs.txt, daily precipitation in mm; the year file's
    # :ColumnUnits says "m3/s" for every column, a fixed text of the format.
    rain_axes.set_ylabel("precipitation (mm/day)")
    plt.setp(rain_axes.get_xticklabels(), rotation=30, ha="right")

    col, row, da, nxt = grids["col"][:inside], grids["row"][:inside], grids["da"][:inside], grids["next"][:inside]
    for k in range(inside):
        if 1 <= nxt[k] <= inside:  # the arrows into the outlet grid are left out
            down = nxt[k] - 1
            net_axes.annotate("", xy=(col[down], row[down]), xytext=(col[k], row[k]),
                              arrowprops=dict(arrowstyle="-|>", color="grey", shrinkA=6, shrinkB=9))
    dots = net_axes.scatter(col, row, s=40 + 20 * da, c=da, cmap="viridis", zorder=3)
    fig.colorbar(dots, ax=net_axes, label="drainage area (da, km\u00b2)")
    # Row 1 is the southern edge of the map grid: rows count upwards, as draw_shed draws them.
    net_axes.set_aspect("equal", adjustable="datalim")
    net_axes.set_xlabel("column (west to east)")
    net_axes.set_ylabel("row (south to north)")
    net_axes.set_title("Drainage areas along the network")
    fig.tight_layout()
    fig.savefig(picture, dpi=100)
    print(f"wrote {picture}")


def main():
    picture = Path(sys.argv[1] if len(sys.argv) > 1 else "mola_example.png").resolve()
    with tempfile.TemporaryDirectory() as work:
        folder = Path(work) / "small-basin"
        shutil.copytree(EXAMPLE, folder)
        convert(folder)
        draw(folder, picture)


if __name__ == "__main__":
    main()
