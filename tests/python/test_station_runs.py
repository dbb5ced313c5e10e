# convert_temperature and convert_discharge: the same files and console lines as MOLA_QX_T and
# MOLA_QX_Q (SOURCE_DATE_EPOCH fixes :CreationDate for both), and read_tb0 on the files they
# write: every value as the table has it (-9999 discharge as -1.0), the keyword lines of each kind.
import os

import numpy as np
import pytest

import mola
from conftest import MAKE_MOLA_BSN, copy_example, files_of, run_program

MOLA_QX_T = os.environ.get("MOLA_QX_T_EXE")
MOLA_QX_Q = os.environ.get("MOLA_QX_Q_EXE")
EPOCH = "1700000000"  # 2023-11-14 22:13 UTC
STAMP = "2023-11-14  22:13"


def table(folder, name):
    lines = (folder / "data" / name).read_text().splitlines()
    head = lines[0].split()[1:]
    rows = [line.split() for line in lines[1:]]
    return head, rows


@pytest.fixture
def epoch(monkeypatch):
    monkeypatch.setenv("SOURCE_DATE_EPOCH", EPOCH)


@pytest.mark.parametrize("kind", ["temperature", "discharge"])
def test_the_module_writes_what_the_program_writes(tmp_path, epoch, kind):
    exe = MOLA_QX_T if kind == "temperature" else MOLA_QX_Q
    want = copy_example(tmp_path / "program")
    run_program(MAKE_MOLA_BSN, want, "--outlet", "auto", "--wetland", "1")
    want_console = run_program(exe, want, *([] if kind == "temperature" else ["--routing-delta-t", "3"]))
    got = copy_example(tmp_path / "module")
    mola.make_basin(got, outlet="auto", wetland=1)
    if kind == "temperature":
        r = mola.convert_temperature(got)
    else:
        r = mola.convert_discharge(got, routing_delta_t=3)
    assert r.program == ("MOLA_QX_T" if kind == "temperature" else "MOLA_QX_Q")
    assert r.console == want_console
    got_files, want_files = files_of(got), files_of(want)
    assert sorted(got_files) == sorted(want_files)
    for name in want_files:
        if name != "basin/new_GeoData.txt":  # it records the time it was written
            assert got_files[name] == want_files[name], name


def test_read_tb0_gives_the_tables_values_and_each_kinds_keywords(example, epoch):
    mola.make_basin(example, outlet="auto", wetland=1)
    mola.convert_temperature(example, trace=False)
    q = mola.convert_discharge(example, trace=False)
    assert any("Station 107 (column 2): 7 days without an observation" in line for line in q.console)
    for kind, folder, end, name in [("T", "tempr", "_tem.tb0", "Tobs.txt"), ("Q", "strfw", "_str.tb0", "Qobs.txt")]:
        head, rows = table(example, name)
        stations = [h for h in head if h in {"101", "102", "103", "104", "105", "106", "107"}]
        columns = [head.index(s) + 1 for s in stations]
        for year in (1995, 1996, 1997):
            t = mola.read_tb0(example / folder / f"{year}0101{end}")
            h = t["header"]
            assert (h["writtenBy"], h["creationDate"]) == ("MOLA_QX_" + kind, "2023-11-14")
            assert t["columns"]["name"] == stations
            want = np.array([[np.float32(r[c]) for c in columns] for r in rows if r[0].startswith(str(year))],
                            dtype=np.float32)
            if kind == "Q":
                want[want == -9999] = -1
                assert h["other"][":routingdeltat"] == "1" and h["other"][":fillflag"] == "n"
                assert h["other"][":coeff1"].split() == ["0.00000"] * len(stations)
                assert t["columns"]["units"] == ["m3/s"] * len(stations)
            else:
                assert t["columns"]["units"] == ["dC"] * len(stations)
                assert np.all(t["columns"]["elevation"] > 300)
            assert np.array_equal(t["values"], want), (folder, year)
        raw = (example / folder / f"19960101{end}").read_text()
        assert f":CreationDate       {STAMP}   \n" in raw


def test_a_routing_step_below_one_is_refused_before_anything_is_read(example):
    with pytest.raises(ValueError):
        mola.convert_discharge(example, routing_delta_t=0)
    assert not list((example / "strfw").glob("*.tb0"))
