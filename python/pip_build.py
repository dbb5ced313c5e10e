"""The build backend of pyproject.toml (PEP 517): pip calls it to turn the checkout into a
wheel of the module mola. The project's CMake configures a build without the tests for the
interpreter that runs pip and builds the target mola; the wheel holds that extension module
and its metadata, written here with the standard library alone, so that nothing has to be
installed or downloaded first. The CMake build stays in build/pip-<tag> of the checkout, where
the next install finds it."""
import base64
import hashlib
import io
import os
import re
import subprocess
import sys
import sysconfig
import tarfile
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
NAME = "mola"
SUMMARY = "The MOLA converters (make_MOLA_bsn, MOLA_QX_P) and the EnSim readers from Python"


def _version():
    """The project's version, from its CMakeLists.txt."""
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", text).group(1)


def _tag():
    """The wheel's tag for this interpreter: cp311-cp311-linux_x86_64."""
    python = ("cp" if sys.implementation.name == "cpython" else sys.implementation.name) + "%d%d" % sys.version_info[:2]
    return "%s-%s-%s" % (python, python, re.sub(r"[-.]", "_", sysconfig.get_platform()))


def _dist_info():
    return "%s-%s.dist-info" % (NAME, _version())


def _metadata_files():
    metadata = ("Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\nLicense: MIT\n"
                "Requires-Python: >=3.9\nProvides-Extra: readers\nRequires-Dist: numpy; extra == \"readers\"\n"
                % (NAME, _version(), SUMMARY))
    wheel = "Wheel-Version: 1.0\nGenerator: mola pip_build\nRoot-Is-Purelib: false\nTag: %s\n" % _tag()
    return {"METADATA": metadata.encode(), "WHEEL": wheel.encode()}


def _build_module():
    """The extension module, built by the project's CMake for this interpreter."""
    build = SOURCE / "build" / ("pip-" + _tag())
    subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", "-DMOLA_TESTS=OFF",
                    "-DMOLA_PYTHON=ON", "-DPython_EXECUTABLE=" + sys.executable], check=True, stdout=sys.stderr)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
    subprocess.run(["cmake", "--build", str(build), "--target", NAME, "--parallel", jobs], check=True,
                   stdout=sys.stderr)
    return build / "python" / (NAME + sysconfig.get_config_var("EXT_SUFFIX"))


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    folder = Path(metadata_directory) / _dist_info()
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in _metadata_files().items():
        (folder / name).write_bytes(data)
    return folder.name


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    module = _build_module()
    files = {module.name: module.read_bytes()}
    for name, data in _metadata_files().items():
        files[_dist_info() + "/" + name] = data
    files[_dist_info() + "/LICENSE"] = (SOURCE / "LICENSE").read_bytes()
    record = []
    for name, data in files.items():
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append("%s,sha256=%s,%d" % (name, digest, len(data)))
    record.append(_dist_info() + "/RECORD,,")
    files[_dist_info() + "/RECORD"] = ("\n".join(record) + "\n").encode()
    wheel = "%s-%s-%s.whl" % (NAME, _version(), _tag())
    with zipfile.ZipFile(Path(wheel_directory) / wheel, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in files.items():
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.external_attr = (0o755 if name == module.name else 0o644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    return wheel


def build_sdist(sdist_directory, config_settings=None):
    """The checkout's sources (without build folders and version control) as a .tar.gz."""
    top = "%s-%s" % (NAME, _version())
    skipped = {".git", "build"}

    def keep(info):
        parts = Path(info.name).parts[1:]
        if parts and (parts[0] in skipped or parts[0].startswith("build-") or parts[0].endswith(".egg-info")):
            return None
        return info

    sdist = top + ".tar.gz"
    with tarfile.open(Path(sdist_directory) / sdist, "w:gz") as archive:
        archive.add(str(SOURCE), arcname=top, filter=keep)
        pkg_info = _metadata_files()["METADATA"]
        info = tarfile.TarInfo(top + "/PKG-INFO")
        info.size = len(pkg_info)
        archive.addfile(info, io.BytesIO(pkg_info))
    return sdist
