# Ctrl-C or SIGTERM of a console program left its lock and .part files (the next run took the
# folder over with a warning): now the run ends as a stop does, exit status 128 + the signal.
import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import MAKE_MOLA_BSN, MOLA_QX_P, copy_example, run_program

pytestmark = pytest.mark.skipif(sys.platform == "win32", reason="sends POSIX signals")


def leftovers(folder):
    return sorted(p.name for p in folder.rglob("*") if p.name.endswith(".part") or p.name == "mola_run.lock")


@pytest.mark.parametrize("sig, status", [(signal.SIGINT, 130), (signal.SIGTERM, 143)])
def test_a_signal_at_the_outlet_question_ends_the_run_as_a_stop(tmp_path, sig, status):
    if not MAKE_MOLA_BSN:
        pytest.skip("the built programs are not named (run the tests through ctest)")
    folder = copy_example(tmp_path)
    run = subprocess.Popen([MAKE_MOLA_BSN, str(folder)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    seen = []
    for line in run.stdout:  # held at its dialogue, the folder locked
        seen.append(line)
        if "y/n" in line:
            break
    assert (folder / "mola_run.lock").exists(), "".join(seen)
    run.send_signal(sig)
    rest, _ = run.communicate(timeout=30)
    assert run.returncode == status, "".join(seen) + rest
    assert f"interrupted by {signal.Signals(sig).name}" in rest
    assert leftovers(folder) == []
    # The next run finds the folder free: no takeover.
    lines = run_program(MAKE_MOLA_BSN, folder, "--outlet", "auto", "--wetland", "1")
    assert not any("takes the folder over" in line for line in lines)


def test_sigterm_during_a_long_table_removes_the_part_files(tmp_path):
    if not (MAKE_MOLA_BSN and MOLA_QX_P):
        pytest.skip("the built programs are not named (run the tests through ctest)")
    import datetime
    folder = copy_example(tmp_path)
    run_program(MAKE_MOLA_BSN, folder, "--outlet", "auto", "--wetland", "1")
    pobs = folder / "data" / "Pobs.txt"
    header = pobs.read_text().splitlines()[0]
    cells = "\t0.5" * (len(header.split()) - 1)
    start = datetime.date(1000, 1, 1)
    pobs.write_text("\n".join([header] + [f"{start + datetime.timedelta(days=i)}{cells}" for i in range(400_000)]) + "\n")
    run = subprocess.Popen([MOLA_QX_P, str(folder)], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    for line in run.stdout:  # reading the day rows
        if line.startswith(" Reading "):
            break
    run.send_signal(signal.SIGTERM)
    rest, _ = run.communicate(timeout=60)
    assert run.returncode == 143, rest
    assert list((folder / "raing").glob("*.tb0")) == []
    assert leftovers(folder) == []
