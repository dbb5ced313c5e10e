# Readers and runs on several threads, interrupts of a run, and names of any bytes:
#  - a reader on a file of the wrong kind wrote its lines into the console of a run on another
#    thread (unlocked: the interpreter died of a double free), and outside a run onto the
#    process's standard output; its lines now come with the error it raises;
#  - two threads whose first reader calls came together before numpy was imported hung the
#    interpreter for good;
#  - Ctrl-C reached the caller only after the run had replaced every file, and with echo=True
#    under a Python-level sys.stdout not at all;
#  - a name that is not UTF-8 raised RuntimeError.
import os
import signal
import subprocess
import sys
import threading
import time
import datetime
from pathlib import Path

import pytest

import mola
from conftest import copy_example

HERE = Path(__file__).resolve().parent
# Rounds of the reader-beside-a-run test (the sanitizer build runs more).
ROUNDS = int(os.environ.get("MOLA_THREAD_ROUNDS", "10"))


def wrong_kind_files(folder):
    """Files the r2c, tb0 and event readers refuse with lines of their own: a tb0 named as an
    r2c header, an r2c read as a tb0, an attribute number that is no number."""
    tb0 = folder / "gauges.tb0"
    tb0.write_text(":FileType tb0 ASCII EnSim 1.0\n:EndHeader\n1.0\n")
    r2c = folder / "grid.r2c"
    r2c.write_text(":FileType r2c ASCII EnSim 1.0\n:AttributeName Rain\n:EndHeader\n")
    return [(mola.read_r2c_header, tb0, "Expected: r2c Found: tb0"),
            (mola.read_watershed, tb0, "Expected: r2c Found: tb0"),
            (mola.read_tb0, r2c, "Expected: TB0 Found: r2c"),
            (mola.read_r2c_header, r2c, "Read 'Rain' but expected a number")]


def test_a_readers_lines_come_with_its_error_and_nothing_is_printed(tmp_path, capfd):
    for read, path, line in wrong_kind_files(tmp_path):
        with pytest.raises(mola.Error) as raised:
            read(path)
        assert line in str(raised.value), (read.__name__, str(raised.value))
    out, err = capfd.readouterr()
    assert (out, err) == ("", "")


def test_readers_on_other_threads_never_write_into_a_runs_console(tmp_path):
    alone = copy_example(tmp_path / "alone")
    want = mola.make_basin(alone, outlet="auto", wetland=1).console
    readers = wrong_kind_files(tmp_path)
    for round in range(ROUNDS):
        folder = copy_example(tmp_path / f"round{round}")
        stop = threading.Event()
        failures = []

        def read_until_stopped():
            while not stop.is_set():
                for read, path, line in readers:
                    try:
                        read(path)
                        failures.append(f"{read.__name__} read {path}")
                    except mola.Error as e:
                        if line not in str(e):
                            failures.append(str(e))

        threads = [threading.Thread(target=read_until_stopped) for _ in range(3)]
        for t in threads:
            t.start()
        try:
            got = mola.make_basin(folder, outlet="auto", wetland=1).console
        finally:
            stop.set()
            for t in threads:
                t.join()
        assert got == want
        assert failures == []


RACE = """
import sys, threading
sys.path[:0] = {path!r}
import mola
barrier = threading.Barrier(4)
def first_call():
    barrier.wait()
    mola.read_r2c_header({file!r})
threads = [threading.Thread(target=first_call) for _ in range(4)]
for t in threads: t.start()
for t in threads: t.join()
print("done")
"""


def test_first_reader_calls_racing_on_four_threads_in_fresh_interpreters_all_finish(tmp_path):
    table = tmp_path / "milk.map"
    table.write_bytes((HERE.parents[1] / "examples" / "small-basin" / "basin" / "milk.map").read_bytes())
    script = RACE.format(path=[p for p in sys.path if p], file=str(table))
    for attempt in range(20):
        try:
            done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            pytest.fail(f"interpreter {attempt + 1} of 20 hung on the racing first reader calls")
        assert (done.returncode, done.stdout) == (0, "done\n"), done.stderr


def big_precipitation_folder(where, rows=400_000):
    """The example made ready for convert_precipitation, its Pobs table `rows` days long."""
    folder = copy_example(where)
    mola.make_basin(folder, outlet="auto", wetland=1)
    pobs = folder / "data" / "Pobs.txt"
    header = pobs.read_text().splitlines()[0]
    ncol = len(header.split()) - 1
    start = datetime.date(1000, 1, 1)
    cells = "\t0.5" * ncol
    lines = [header] + [f"{start + datetime.timedelta(days=i)}{cells}" for i in range(rows)]
    pobs.write_text("\n".join(lines) + "\n")
    return folder


def part_files(folder):
    return sorted(p.name for p in folder.rglob("*.part"))


def interrupt_when_locked(folder):
    """Sends SIGINT to this process once the run in `folder` holds its lock."""
    def watch():
        lock = folder / "mola_run.lock"
        for _ in range(200_000):
            if lock.exists():
                os.kill(os.getpid(), signal.SIGINT)
                return
            time.sleep(0.0005)
    thread = threading.Thread(target=watch, daemon=True)
    thread.start()
    return thread


@pytest.mark.skipif(sys.platform == "win32", reason="sends SIGINT with os.kill")
def test_ctrl_c_stops_a_run_at_once_as_a_stop_does_and_raises_keyboard_interrupt(tmp_path):
    folder = big_precipitation_folder(tmp_path)
    watcher = interrupt_when_locked(folder)
    with pytest.raises(KeyboardInterrupt):
        mola.convert_precipitation(folder)
    watcher.join()
    # Stopped while it read the table: no year file written, nothing left half done, the folder free.
    assert list((folder / "raing").glob("*.tb0")) == []
    assert part_files(folder) == []
    assert not (folder / "mola_run.lock").exists()
    assert not any("takes the folder over" in w for w in mola.convert_precipitation(folder, trace=False).warnings)


class InterruptingStdout:
    """A Python-level sys.stdout (as IPython's) whose write is interrupted at a given line."""

    def __init__(self, at):
        self.at, self.lines = at, []

    def write(self, text):
        self.lines.append(text)
        if self.at in text:
            raise KeyboardInterrupt
        return len(text)

    def flush(self):
        pass


def test_ctrl_c_inside_the_echo_reaches_the_caller(tmp_path, monkeypatch):
    folder = big_precipitation_folder(tmp_path, rows=20_000)
    out = InterruptingStdout(at="Reading  1000 /")
    monkeypatch.setattr(sys, "stdout", out)
    with pytest.raises(KeyboardInterrupt):
        mola.convert_precipitation(folder, echo=True)
    monkeypatch.undo()
    assert list((folder / "raing").glob("*.tb0")) == []
    assert part_files(folder) == []
    assert not (folder / "mola_run.lock").exists()


@pytest.mark.skipif(sys.platform == "win32", reason="names of any bytes are POSIX names")
def test_names_of_any_bytes_work_as_str_bytes_or_path(tmp_path):
    base = os.fsencode(tmp_path)
    folder = Path(os.fsdecode(base + b"/caf\xe9-\xff"))  # not UTF-8
    copy_example(tmp_path)
    os.rename(tmp_path / "small-basin", folder)
    for given in (folder, os.fsdecode(os.fsencode(folder)), os.fsencode(folder)):
        result = mola.make_basin(given, outlet="auto", wetland=1)
        assert result.console[-1].strip() == "Normal ending"
        assert result.folder == os.path.abspath(folder)
    table = folder / "basin" / "new_GeoData.txt"
    for given in (table, str(table), os.fsencode(table)):
        assert mola.read_watershed(given)["header"]["totalNumOfGrids"] > 0
    with pytest.raises(mola.Error) as raised:
        mola.read_r2c_header(folder / "basin" / "none.r2c")
    assert raised.value.kind == "cannot open input"


@pytest.mark.parametrize("given", [b"a\0b", "a\0b", 17, b""])
def test_a_name_that_is_none_raises_usage_error(given):
    with pytest.raises(mola.UsageError):
        mola.read_r2c_header(given)
    with pytest.raises(mola.UsageError):
        mola.convert_precipitation(given)
