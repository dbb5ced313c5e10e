# The converters run through the module: the same files and console lines as the programs,
# the answers and options as the command line gives them, nothing printed unless asked,
# arguments checked before anything is touched, and one run at a time.
import sys
import threading

import pytest

import mola
from conftest import MAKE_MOLA_BSN, MOLA_QX_P, copy_example, files_of, run_program, snapshot

# The watershed table records the time it was written.
CREATED = b":Created"


def same_files(got_folder, want_folder):
    got, want = files_of(got_folder), files_of(want_folder)
    assert sorted(got) == sorted(want)
    for name in want:
        if name == "basin/new_GeoData.txt":
            strip = lambda b: [line for line in b.split(b"\n") if not line.startswith(CREATED)]
            assert strip(got[name]) == strip(want[name]), name
        else:
            assert got[name] == want[name], name


def test_example_through_the_module_equals_the_programs_run(program_run, module_run):
    want_folder, want_bsn, want_pcp = program_run
    got_folder, got_bsn, got_pcp = module_run
    same_files(got_folder, want_folder)
    assert got_bsn.console == want_bsn
    assert got_pcp.console == want_pcp
    assert got_bsn.console[-1].strip() == "Normal ending"
    assert (got_bsn.program, got_pcp.program) == ("make_MOLA_bsn", "MOLA_QX_P")
    # The example's table lists subbasins that drain elsewhere (201) or after the outlet (301).
    assert got_bsn.warnings == [line for line in want_bsn if line.startswith("Warning: ")]
    assert len(got_bsn.warnings) >= 1
    # The example's day rows begin on 1 October: MOLA_QX_P warns of the year file's start date.
    assert got_pcp.warnings == [line for line in want_pcp if line.startswith("Warning: ")]
    assert len(got_pcp.warnings) == 1 and ":StartDate" in got_pcp.warnings[0]


@pytest.mark.parametrize("outlet, wetland, columns, trace",
                         [(105, 2, "exact", True), ("auto", 2, "by-name", False), ("107", 1, "by-name", True)])
def test_answers_and_options_as_the_command_line_gives_them(tmp_path, outlet, wetland, columns, trace):
    want = copy_example(tmp_path / "programs")
    no_trace = [] if trace else ["--no-trace"]
    want_bsn = run_program(MAKE_MOLA_BSN, want, "--outlet", str(outlet), "--wetland", str(wetland),
                           "--columns", columns, *no_trace)
    want_pcp = run_program(MOLA_QX_P, want, *no_trace)
    got = copy_example(tmp_path / "module")
    bsn = mola.make_basin(str(got), outlet=outlet, wetland=wetland, columns=columns, trace=trace)
    pcp = mola.convert_precipitation(got, trace=trace)
    same_files(got, want)
    assert (bsn.console, pcp.console) == (want_bsn, want_pcp)
    assert (got / "basin" / "junk_GeoData.txt").exists() == trace
    assert (got / "fort.555").exists() == trace


def test_nothing_printed_unless_echo(example, capfd):
    quiet = mola.make_basin(example, outlet="auto", wetland=1)
    assert capfd.readouterr() == ("", "")
    loud = mola.convert_precipitation(example, echo=True)
    out, err = capfd.readouterr()
    assert out.splitlines() == loud.console and err == ""
    assert quiet.console and loud.console


def test_warnings_are_the_console_lines_that_begin_warning(example):
    pobs = example / "data" / "Pobs.txt"
    lines = pobs.read_text().splitlines()
    # Column 101 is a gauge; a value that is not a finite number is kept but warned about.
    for i in (5, 9):
        cells = lines[i].split("\t")
        cells[1] = "NaN"
        lines[i] = "\t".join(cells)
    pobs.write_text("\n".join(lines) + "\n")
    mola.make_basin(example, outlet="auto", wetland=1)
    result = mola.convert_precipitation(example)
    not_finite = [w for w in result.warnings if "is not a finite number" in w]
    assert len(result.warnings) == 2 and len(not_finite) == 1
    assert result.warnings == [line for line in result.console if line.startswith("Warning: ")]


BAD_ARGUMENTS = [
    # (call, argument named, value shown)
    (lambda f: mola.make_basin(f, outlet="auto", wetland=3), "wetland", "3"),
    (lambda f: mola.make_basin(f, outlet="auto", wetland="1"), "wetland", "1"),
    (lambda f: mola.make_basin(f, outlet="auto", wetland=True), "wetland", "True"),
    (lambda f: mola.make_basin(f, outlet="auto"), "wetland", None),
    (lambda f: mola.make_basin(f, wetland=1), "outlet", None),
    (lambda f: mola.make_basin(f, outlet="first", wetland=1), "outlet", "first"),
    (lambda f: mola.make_basin(f, outlet=2**31, wetland=1), "outlet", str(2**31)),
    (lambda f: mola.make_basin(f, outlet="auto", wetland=1, columns="by_name"), "columns", "by_name"),
    (lambda f: mola.make_basin(f / "absent", outlet="auto", wetland=1), "folder", "absent"),
    (lambda f: mola.convert_precipitation(f / "absent"), "folder", "absent"),
    (lambda f: mola.convert_precipitation(f / "data" / "Pobs.txt"), "folder", "Pobs.txt"),
]


@pytest.mark.parametrize("call, argument, shown", BAD_ARGUMENTS)
def test_a_bad_argument_raises_before_any_file_is_touched(example, call, argument, shown):
    before = snapshot(example)
    with pytest.raises(mola.UsageError) as caught:
        call(example)
    e = caught.value
    assert isinstance(e, mola.Error) and isinstance(e, ValueError)
    assert (e.kind, e.field) == ("usage", argument)
    if shown is None:
        assert e.text is None and "missing" in str(e)
    else:
        assert e.text.endswith(shown)
    assert snapshot(example) == before


def test_flags_take_only_booleans(example):
    before = snapshot(example)
    with pytest.raises(TypeError):
        mola.convert_precipitation(example, trace="no")
    assert snapshot(example) == before


def test_a_second_run_while_one_is_in_progress_raises_busy(example, tmp_path, monkeypatch):
    # The first run is held at its first console line (echo writes it through sys.stdout)
    # while the main thread tries a second run and a reader.
    started, go_on = threading.Event(), threading.Event()

    class HeldOutput:
        def write(self, text):
            if not started.is_set():
                started.set()
                go_on.wait(30)
            return len(text)

        def flush(self):
            pass

    monkeypatch.setattr(sys, "stdout", HeldOutput())
    results = []
    first = threading.Thread(target=lambda: results.append(mola.make_basin(example, outlet="auto", wetland=1, echo=True)))
    first.start()
    try:
        assert started.wait(30)
        other = copy_example(tmp_path / "other")
        before = snapshot(other)
        with pytest.raises(mola.BusyError) as caught:
            mola.make_basin(other, outlet="auto", wetland=1)
        assert isinstance(caught.value, RuntimeError) and caught.value.kind == "busy"
        assert "in progress" in str(caught.value)
        assert snapshot(other) == before
        # The readers do not take part in the turns.
        assert mola.read_r2c_header(other / "basin" / "milk.map")["xCount"] == 20
    finally:
        go_on.set()
        first.join(60)
    monkeypatch.undo()
    assert results and results[0].console[-1].strip() == "Normal ending"
    # The turn is free again.
    assert mola.convert_precipitation(example).console[-1].strip() == "MolaQX_pcp normal ending"


def test_version_and_help():
    assert mola.__version__.count(".") == 2
    for f in (mola.make_basin, mola.convert_precipitation, mola.read_r2c_header, mola.read_watershed,
              mola.read_tb0, mola.read_event):
        assert f.__doc__.startswith(f.__name__ + "(") and ": object" not in f.__doc__
    assert "wetland=1 or 2" in mola.make_basin.__doc__ and "BusyError" in mola.make_basin.__doc__


def test_positions_as_the_command_line_gives_them(tmp_path):
    """positions=, subid_field=, elevation_field= are --positions, --subid-field, --elevation-field:
    the example's table without its position columns and the positions in a plain table."""
    folders = []
    for name in ("programs", "module"):
        folder = copy_example(tmp_path / name)
        table = folder / "data" / "GeoData.txt"
        rows = [line.split() for line in table.read_text().splitlines() if line.strip()]
        (folder / "positions.txt").write_text(
            "ID x y h\n" + "".join(f"{r[0]} {r[3]} {r[4]} {r[5]}\n" for r in rows[1:]))
        table.write_text("".join("\t".join(r[:3] + r[6:]) + "\n" for r in rows))
        folders.append(folder)
    want, got = folders
    want_bsn = run_program(MAKE_MOLA_BSN, want, "--outlet", "auto", "--wetland", "1", "--positions",
                           str(want / "positions.txt"), "--subid-field", "id", "--elevation-field", "H")
    bsn = mola.make_basin(got, outlet="auto", wetland=1, positions=got / "positions.txt", subid_field="id",
                          elevation_field="H")
    assert [line.replace(str(got), "F") for line in bsn.console] == [line.replace(str(want), "F") for line in want_bsn]
    same_files(got, want)
    before = snapshot(got)
    with pytest.raises(mola.UsageError) as caught:
        mola.make_basin(got, outlet="auto", wetland=1, subid_field="id")
    assert caught.value.field == "subid_field"
    assert snapshot(got) == before
