"""`cmake --install` puts a working package into the Python folder of the prefix."""
import os
import re
import shlex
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


def test_pkg_config_names_the_install_prefix(tmp_path):
    """The installed varnel.pc names the prefix given to the install, so that a program
    compiles and links against it with pkg-config alone."""
    prefix = tmp_path / "other-prefix"
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)], check=True,
                   capture_output=True, timeout=300)
    pcs = list(prefix.glob("**/pkgconfig/varnel.pc"))
    assert len(pcs) == 1
    env = dict(os.environ, PKG_CONFIG_PATH=str(pcs[0].parent))
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "varnel"], capture_output=True, env=env,
                           timeout=60)
    assert flags.returncode == 0, flags.stderr.decode()
    source = tmp_path / "use.cpp"
    source.write_text('#include <varnel/varnel.h>\nint main() { return varnel::api::version().empty(); }\n')
    program = tmp_path / "use"
    build = subprocess.run("g++ -std=c++20 %s -o %s $(pkg-config --cflags --libs varnel)"
                           % (shlex.quote(str(source)), shlex.quote(str(program))),
                           shell=True, capture_output=True, env=env, timeout=300)
    assert build.returncode == 0, build.stderr.decode()
    libdir = subprocess.run(["pkg-config", "--variable=libdir", "varnel"], capture_output=True, env=env,
                            timeout=60).stdout.decode().strip()
    assert os.path.realpath(libdir).startswith(os.path.realpath(prefix))
    run = subprocess.run([str(program)], env=dict(env, LD_LIBRARY_PATH=libdir), timeout=60)
    assert run.returncode == 0
