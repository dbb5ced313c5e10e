# Fixtures of the tests of the Python module mola: the example working folder, copies of it,
# and runs of the built programs to compare the module's runs with. ctest sets the
# environment (PYTHONPATH to the built module, the programs, the examples folder).
import os
import shutil
import subprocess
from pathlib import Path

import pytest

EXAMPLES = Path(os.environ.get("MOLA_EXAMPLES_DIR", Path(__file__).resolve().parents[2] / "examples"))
MAKE_MOLA_BSN = os.environ.get("MAKE_MOLA_BSN_EXE")
MOLA_QX_P = os.environ.get("MOLA_QX_P_EXE")


def copy_example(where):
    """A writable copy of examples/small-basin in `where` (a pathlib.Path)."""
    folder = where / "small-basin"
    shutil.copytree(EXAMPLES / "small-basin", folder)
    for keep in folder.rglob(".gitkeep"):
        keep.unlink()
    return folder


def run_program(exe, folder, *args):
    """Runs a built program in `folder`; its standard output as lines (without line ends)."""
    if not exe:
        pytest.skip("the built programs are not named (run the tests through ctest)")
    done = subprocess.run([exe, str(folder), *args], stdin=subprocess.DEVNULL, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    return done.stdout.splitlines()


def files_of(folder):
    """Every file below `folder`: relative name -> bytes."""
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


def snapshot(folder):
    """Names, sizes and modification times of everything below `folder`: what a run touches."""
    return {p.relative_to(folder).as_posix(): (p.is_dir(), p.stat().st_size, p.stat().st_mtime_ns)
            for p in folder.rglob("*")}


@pytest.fixture
def example(tmp_path):
    return copy_example(tmp_path)


@pytest.fixture(scope="session")
def program_run(tmp_path_factory):
    """The example converted by the built programs (answers auto and 1): the folder and the
    console lines of each program."""
    folder = copy_example(tmp_path_factory.mktemp("programs"))
    bsn = run_program(MAKE_MOLA_BSN, folder, "--outlet", "auto", "--wetland", "1")
    pcp = run_program(MOLA_QX_P, folder)
    return folder, bsn, pcp


@pytest.fixture(scope="session")
def module_run(tmp_path_factory):
    """The example converted through the module (answers auto and 1)."""
    import mola
    folder = copy_example(tmp_path_factory.mktemp("module"))
    bsn = mola.make_basin(folder, outlet="auto", wetland=1)
    pcp = mola.convert_precipitation(folder)
    return folder, bsn, pcp
