"""`cmake --install` puts a working package into the Python folder of the prefix."""
import os
import re
import subprocess
import sys

from conftest import BUILD


def test_installed_package_imports_and_finds_its_library(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)], check=True,
                   capture_output=True, timeout=300)
    cache = (BUILD / "CMakeCache.txt").read_text()
    site = re.search(r"^VARNEL_PYTHON_INSTALL_DIR:\w+=(.*)$", cache, re.M).group(1)
    package = prefix / site / "varnel"
    assert {"__init__.py", "batch.py", "py.typed"} <= set(os.listdir(package))
    # Only the installed folder on the path, no library path: the extension finds
    # libvarnel through its own run path.
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(prefix / site)
    p = subprocess.run([sys.executable, "-c",
                        "import varnel; print(varnel.__file__); print(varnel.convert('ཀ', 'Himalaya', 'TY').text)"],
                       capture_output=True, env=env, cwd=tmp_path, timeout=120)
    assert p.returncode == 0, p.stderr.decode()
    where, text = p.stdout.decode("utf-8").splitlines()
    assert where.startswith(str(package))
    assert text == "繱"
