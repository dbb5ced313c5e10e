# Every kind of stop a run or a reader can be brought to raises mola.Error with the located
# error's attributes; a run's message and console are the program's own.
import subprocess

import pytest

import mola
from conftest import MAKE_MOLA_BSN, MOLA_QX_P, copy_example


def set_cell(path, row, column, value):
    lines = path.read_text().splitlines()
    cells = lines[row].split("\t")
    cells[column] = value
    lines[row] = "\t".join(cells)
    path.write_text("\n".join(lines) + "\n")


def basin_first(folder):
    mola.make_basin(folder, outlet="auto", wetland=1)


# (name, what to do to the folder, program, expected attributes)
RUN_STOPS = [
    ("read error", lambda f: set_cell(f / "data" / "GeoData.txt", 2, 2, "1.5x"), "bsn",
     dict(kind="read error", file="data\\GeoData.txt", line=3, text="1.5x",
          stop_text="Program aborted in bsn: read error")),
    ("cannot open input", lambda f: None, "pcp",
     dict(kind="cannot open input", file="basin\\localGeodata.txt", line=None, text=None,
          stop_text="Program aborted in Mola-QX_Q: cannot open input")),
    ("cannot create output", lambda f: (basin_first(f), (f / "raing").rmdir()), "pcp",
     dict(kind="cannot create output", file="raing\\19950101_rag.tb0", line=None, field=None,
          stop_text="Program aborted in Mola-QX_Q: cannot create output")),
    ("unusable input", lambda f: (basin_first(f), (f / "data" / "Pobs.txt").write_text(
        (f / "data" / "Pobs.txt").read_text().splitlines()[0] + "\n")), "pcp",
     dict(kind="unusable input", file="data\\Pobs.txt", line=1, field=None, text=None,
          stop_text="Program aborted in Mola-QX_Q: unusable input")),
    ("table full", lambda f: (f / "change_receiving_sws.txt").write_text("changes\n100000\n"), "bsn",
     dict(kind="table full", file="change_receiving_sws.txt", line=2,
          stop_text="Program aborted in bsn: table full")),
    ("warning under --strict", basin_first, "pcp strict",
     dict(kind="warning under --strict", file=None, line=None, field=None,
          stop_text="Program aborted in Mola-QX_Q: warning under --strict")),
    ("stop", lambda f: (f / "debug").rmdir(), "bsn",
     dict(kind="stop", file=None, line=None, field=None, text=None, expected=None,
          lines=["Unable to open debug\\make_MOLA_bsn.txt", "make_MOLA_bsn aborted @ 49"],
          stop_text="make_MOLA_bsn aborted @ 49")),
    # An absent input is created empty, as the programs always have: the stop in fixed words
    # names it, and the console's line before the old ones says where it was created.
    ("absent table", lambda f: (f / "data" / "GeoData.txt").unlink(), "bsn",
     dict(kind="stop", file="data\\GeoData.txt", line=None,
          lines=["problems reading basin\\GeoData.txt  line 1", "ios = -1", "aborted @ 68"],
          stop_text="aborted @ 68")),
    ("absent daily table", lambda f: (basin_first(f), (f / "data" / "Pobs.txt").unlink()), "pcp",
     dict(kind="stop", file="data\\Pobs.txt", line=None,
          lines=["ERROR: Premature EndOfFile encountered", " Stopped in read_rag_ef"],
          stop_text=" Stopped in read_rag_ef")),
]


@pytest.mark.parametrize("name, spoil, program, want", RUN_STOPS, ids=[c[0] for c in RUN_STOPS])
def test_a_stopped_run_raises_the_programs_error(tmp_path, name, spoil, program, want):
    got_folder = copy_example(tmp_path / "module")
    spoil(got_folder)
    with pytest.raises(mola.Error) as caught:
        if program == "bsn":
            mola.make_basin(got_folder, outlet="auto", wetland=1)
        else:
            mola.convert_precipitation(got_folder, strict=program.endswith("strict"))
    e = caught.value
    assert type(e) is mola.Error and isinstance(e, Exception)
    for attribute, value in want.items():
        assert getattr(e, attribute) == value, attribute
    assert str(e) == "\n".join(e.lines) and e.lines[-1] == e.stop_text
    if name.startswith("absent"):
        assert e.console[0].startswith(" " + e.file + " was not found: the folder ")
        assert e.console[0].endswith(" holds no file of that name, so an empty " + e.file +
                                     " was created there, which has no line to read")
    if e.kind == "warning under --strict":
        assert e.lines[0].startswith("Warning: ") and e.lines[0] == e.expected
    elif e.kind != "stop":
        assert e.expected and e.expected in e.lines[0]
        assert e.file in e.lines[0]

    # The program on the same folder writes the same console and the same last lines.
    exe = MAKE_MOLA_BSN if program == "bsn" else MOLA_QX_P
    if not exe:
        pytest.skip("the built programs are not named (run the tests through ctest)")
    want_folder = copy_example(tmp_path / "program")
    spoil(want_folder)
    args = [exe, str(want_folder)] + (["--outlet", "auto", "--wetland", "1"] if program == "bsn" else [])
    args += ["--strict"] if program.endswith("strict") else []
    done = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    assert done.returncode == 1
    assert e.console == [line.replace(str(want_folder), str(got_folder)) for line in done.stdout.splitlines()]
    assert [line.strip() for line in e.console[-len(e.lines):]] == [line.strip() for line in e.lines]


TB0 = """:FileType tb0  ASCII  EnSim 1.0
:DeltaT 24
:StartDate 2001-01-01
 :ColumnMetaData
    :ColumnName  101  102
 :EndColumnMetaData
:endHeader
  1.0  2.0
  3.0  {value}
"""

# (name, file name, text, reader, expected attributes)
READ_STOPS = [
    ("tb0 value", "a.tb0", TB0.format(value="4.x"), mola.read_tb0,
     dict(kind="read error", line=9, text="4.x", expected="is not a number")),
    ("tb0 short row", "a.tb0", TB0.format(value=""), mola.read_tb0,
     dict(kind="read error", line=None, expected="the input ended after line 9 before all values were read")),
    ("tb0 row short of values", "a.tb0", TB0.format(value="4.0").replace("  1.0  2.0", "  1.0"), mola.read_tb0,
     dict(kind="read error", line=8, expected="the row holds fewer values than the 2 columns")),
    ("r2c value", "m.map", ":FileType r2c  ASCII  EnSim 1.0\n:xCount  abc\n:endHeader\n", mola.read_r2c_header,
     dict(kind="read error", line=2, field=":xcount", text="abc")),
    ("r2c no end", "m.map", ":FileType r2c  ASCII  EnSim 1.0\n:xCount 3\n", mola.read_r2c_header,
     dict(kind="unusable input", line=2, expected="the file ends without :EndHeader")),
    ("r2c not r2c", "m.map", ":FileType tb0  ASCII  EnSim 1.0\n:endHeader\n", mola.read_r2c_header,
     dict(kind="unusable input", line=1, field=":filetype", text="tb0  ASCII  EnSim 1.0")),
    ("watershed not one", "m.map", ":FileType r2c  ASCII  EnSim 1.0\n:xCount 3\n:endHeader\n", mola.read_watershed,
     dict(kind="unusable input", line=3)),
    ("event keyword", "e.evt", ":year 1995\n:nosuchkey 1\n", mola.read_event,
     dict(kind="stop", line=None, stop_text="Program aborted in EF_module @ 2763")),
    ("event value", "e.evt", ":year 19x5\n", mola.read_event,
     dict(kind="read error", line=1, field=":year", text="19x5")),
    ("missing file", None, None, mola.read_tb0,
     dict(kind="cannot open input", line=None, expected="the file does not exist")),
]


@pytest.mark.parametrize("name, file_name, text, reader, want", READ_STOPS, ids=[c[0] for c in READ_STOPS])
def test_a_reader_raises_the_located_error(tmp_path, name, file_name, text, reader, want):
    path = tmp_path / (file_name or "absent.tb0")
    if text is not None:
        path.write_text(text)
    with pytest.raises(mola.Error) as caught:
        reader(path)
    e = caught.value
    for attribute, value in want.items():
        assert getattr(e, attribute) == value, attribute
    if e.kind != "stop":
        assert e.file == str(path)
    assert e.console == [] and str(e) == "\n".join(e.lines)
