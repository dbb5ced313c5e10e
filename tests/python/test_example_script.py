# examples/python/example.py: converts the example and writes its picture (or says why not).
import importlib.util
import os
import subprocess
import sys

from conftest import EXAMPLES


def test_the_example_script_writes_its_picture(tmp_path):
    picture = tmp_path / "example.png"
    done = subprocess.run([sys.executable, str(EXAMPLES / "python" / "example.py"), str(picture)],
                          cwd=tmp_path, env=os.environ, capture_output=True, text=True, timeout=240)
    assert done.returncode == 0, done.stderr
    assert "make_MOLA_bsn: Normal ending; MOLA_QX_P: MolaQX_pcp normal ending" in done.stdout
    if importlib.util.find_spec("matplotlib") is None:
        assert "matplotlib is not installed" in done.stdout and not picture.exists()
    else:
        assert picture.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
        assert f"wrote {picture}" in done.stdout
    assert sorted(p.name for p in tmp_path.iterdir()) == ["example.png"] or not picture.exists()
