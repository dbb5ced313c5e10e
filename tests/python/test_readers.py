# The readers give the values the programs wrote: every year file of the example run, the
# watershed table, the map grid header, an event file; each compared with the file's text
# taken apart here, independently of the library.
import datetime
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import mola


def header_and_rows(path):
    """The keyword lines (lowered keyword -> its words) and the lines after :endHeader."""
    keywords, rows, in_header = {}, [], True
    for line in path.read_text().splitlines():
        if in_header:
            words = line.split()
            if words and words[0].startswith(":"):
                if words[0].lower() == ":endheader":
                    in_header = False
                else:
                    keywords[words[0].lower()] = words[1:]
        elif line.strip():
            rows.append(line)
    return keywords, rows


def test_every_year_file_reads_as_written(program_run):
    folder = program_run[0]
    year_files = sorted((folder / "raing").glob("*_rag.tb0"))
    assert [f.name for f in year_files] == ["19950101_rag.tb0", "19960101_rag.tb0", "19970101_rag.tb0"]
    for path in year_files:
        keywords, rows = header_and_rows(path)
        t = mola.read_tb0(path)
        want = np.array([[np.float32(v) for v in row.split()] for row in rows], dtype=np.float32)
        assert t["values"].dtype == np.float32 and t["values"].shape == want.shape
        assert np.array_equal(t["values"], want), path.name
        assert t["columns"]["name"] == keywords[":columnname"]
        assert np.array_equal(t["columns"]["x"], np.array(keywords[":columnlocationx"], dtype=np.float32))
        assert np.array_equal(t["columns"]["y"], np.array(keywords[":columnlocationy"], dtype=np.float32))
        assert t["columns"]["units"] == keywords[":columnunits"]
        assert t["header"]["deltaT"] == int(keywords[":deltat"][0]) == 24
        assert t["header"]["startDate"] == keywords[":startdate"][0] == path.name[:4] + "-01-01"
        start = np.datetime64(keywords[":startdate"][0], "m")
        assert np.array_equal(t["dates"], start + np.arange(len(rows)) * np.timedelta64(24 * 60, "m"))
        assert (t["header"]["writtenBy"], t["header"]["projection"]) == ("MOLA_QX_P", "LATLONG")


def test_a_year_file_as_a_dataframe(program_run):
    pd = pytest.importorskip("pandas")
    path = program_run[0] / "raing" / "19960101_rag.tb0"
    t = mola.read_tb0(path)
    df = mola.read_tb0(path, as_dataframe=True)
    assert isinstance(df, pd.DataFrame) and df.index.name == "date"
    assert list(df.columns) == t["columns"]["name"]
    assert np.array_equal(df.to_numpy(), t["values"])
    assert df.index[0] == pd.Timestamp(1996, 1, 1) and df.index[-1] == pd.Timestamp(1996, 12, 31)
    assert len(df) == 366


def test_the_watershed_table_reads_as_written(program_run):
    path = program_run[0] / "basin" / "new_GeoData.txt"
    keywords, lines = header_and_rows(path)
    heading = next(i for i, line in enumerate(lines) if line.strip().startswith("n,"))
    names = []
    for name in lines[heading].replace(",", " ").split():
        # Two classes of one name (the wetland split) are told apart by a suffix.
        names.append(name if name not in names else f"{name}_{names.count(name) + 1}")
    rows = [line.split() for line in lines[heading + 1:]]
    w = mola.read_watershed(path)
    h = w["header"]
    assert h["totalNumOfGrids"] == int(keywords[":totalnumofgrids"][0]) == len(rows)
    assert h["numGridsInBasin"] == int(keywords[":numgridsinbasin"][0]) == len(rows) - 1
    assert h["classCount"] == int(keywords[":classcount"][0])
    for key, field in [(":xorigin", "xOrigin"), (":yorigin", "yOrigin"), (":xdelta", "xDelta"), (":ydelta", "yDelta")]:
        assert np.float32(h[field]) == np.float32(keywords[key][0]), key
    assert (h["xCount"], h["yCount"]) == (int(keywords[":xcount"][0]), int(keywords[":ycount"][0]))
    assert list(w["columns"]) == names
    for k, name in enumerate(names):
        column = w["columns"][name]
        text = [row[k] for row in rows]
        if column.dtype == np.int32:
            assert column.tolist() == [int(v) for v in text], name
        else:
            assert column.dtype == np.float32
            assert np.array_equal(column, np.array(text, dtype=np.float32)), name
    assert w["columns"]["n"].tolist() == list(range(1, len(rows) + 1))
    assert w["columns"]["next"][-1] == 0


GOLDEN_TABLE = Path(__file__).resolve().parents[1] / "fixtures" / "bsn_golden_expected" / "basin" / "new_GeoData.txt"


def golden_table_with(case):
    """The golden watershed table, changed as `case` says (None: as it is)."""
    lines = GOLDEN_TABLE.read_text().splitlines(keepends=True)
    first_row = next(i for i, line in enumerate(lines) if line.lstrip().startswith("n,")) + 1
    if case == "a comment line between grid rows":
        lines.insert(first_row + 2, "# the third grid follows\n")
    elif case == "a tab inside a field":
        row = lines[first_row + 2]
        lines[first_row + 2] = row[:5] + "\t" + row[6:]  # the first column of the field next
    return "".join(lines)


def draw_and_read(where, text):
    """draw_shed and mola.read_watershed on the table `text` in a working folder in `where`:
    draw_shed's exit status, console and picture, and the module's table or its error."""
    exe = os.environ.get("DRAW_SHED_EXE")
    if not exe:
        pytest.skip("the built programs are not named (run the tests through ctest)")
    (where / "basin").mkdir(parents=True)
    table = where / "basin" / "new_GeoData.txt"
    table.write_text(text)
    done = subprocess.run([exe], cwd=where, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    picture = where / "basin" / "new_GeoData.svg"
    try:
        read = mola.read_watershed(table)
    except mola.Error as e:
        read = e
    return done, picture.read_bytes() if picture.exists() else None, read


# draw_shed and the module read a table by one set of rules: a comment line between grid rows
# is passed over by both, a tab inside a field stops both, at the same line for the same reason.
@pytest.mark.parametrize("case", ["a comment line between grid rows", "a tab inside a field"])
def test_draw_shed_and_read_watershed_take_a_table_alike(tmp_path, case):
    done, picture, read = draw_and_read(tmp_path / "changed", golden_table_with(case))
    if case == "a comment line between grid rows":
        plain_done, plain_picture, plain = draw_and_read(tmp_path / "plain", golden_table_with(None))
        assert done.returncode == 0 == plain_done.returncode, done.stdout
        assert picture == plain_picture
        assert not isinstance(read, mola.Error), str(read)
        assert list(read["columns"]) == list(plain["columns"])
        for name, column in plain["columns"].items():
            assert np.array_equal(read["columns"][name], column), name
    else:
        assert done.returncode == 1 and picture is None, done.stdout
        assert isinstance(read, mola.Error)
        assert read.line == 33 and "a tab at character 6, in column next" in read.expected
        assert f"basin\\new_GeoData.txt line {read.line}: {read.expected}" in done.stdout


def test_the_map_grid_header(program_run):
    h = mola.read_r2c_header(program_run[0] / "basin" / "milk.map")
    want = dict(fileType="r2c", projection="LatLong", ellipsoid="WGS84", zone=14, xCount=20, yCount=12,
                xOrigin=-100.0, yOrigin=49.0, classCount=7, debugGridNo=5, nominalGridSize_AL=10000.0,
                totalNumOfGrids=0, application="Unknown")
    assert {k: h[k] for k in want} == want
    assert np.float32(h["xDelta"]) == np.float32("0.1")
    assert h["other"] == {":imperviousarea": "0.0"}
    assert h["keywords"][:3] == [":filetype", ":projection", ":ellipsoid"]


def test_an_event_file(tmp_path):
    path = tmp_path / "event.evt"
    path.write_text("#\n:filetype  .evt\n:fileversionno 9.8\n:year 1995\n:month\t10\n:day 01\n"
                    ":snwflg y\n:smrflg 'n'\n:intsoilmoisture 0.25\n:basinfilename  basin/bsnm_shd.r2c\n"
                    ":noeventstofollow 2\n")
    e = mola.read_event(path)
    assert (e["year"], e["month"], e["day"], e["noeventstofollow"]) == (1995, 10, 1, 2)
    assert (e["snwflg"], e["smrflg"], e["sedflg"]) == ("y", "n", "")
    assert e["intsoilmoisture"] == np.float32("0.25")
    assert e["fileNames"][0] == "bsnm_shd.r2c" and len(e["fileNames"]) == 68
    assert (e["fileType"], e["fileVersionNo"]) == (".evt", "9.8")
    assert e["keywords"][0] == ":filetype" and len(e["keywords"]) == 10
