"""python3 -m varnel.batch on a local Dask cluster of two worker processes: the same
bytes as varnel-convert, failures reported per file, nothing written over inputs or
existing files."""
import glob
import io
import os
import shutil
import signal
import subprocess
import sys
import time

import pytest

from conftest import CORPUS, DOCUMENTS, run_cli
from varnel import batch


def run_batch(*args):
    p = subprocess.run([sys.executable, "-m", "varnel.batch", *map(str, args)], capture_output=True,
                       env=dict(os.environ, LANG="C.UTF-8"), timeout=600)
    return p.returncode, p.stderr.decode("utf-8", "replace")


def snapshot(folder):
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


@pytest.fixture()
def tree(tmp_path):
    """A folder tree of mixed documents in Unicode Tibetan, with two bad files."""
    root = tmp_path / "in"
    (root / "sub" / "deeper").mkdir(parents=True)
    prose = (CORPUS / "kangyur-D1-vinaya-prose.txt").read_text(encoding="utf-8").split("\n")
    # Text files without a final line break, which varnel-convert's streamed text
    # route would drop; ཫ (U+0F6B) has no BZD code and is reported.
    (root / "prose.txt").write_bytes("\r\n".join(prose[:40] + ["ཫ"]).encode("utf-8"))
    (root / "sub" / "verse.txt").write_bytes(b"\xff\xfe" + "\r\n".join(prose[40:60]).encode("utf-16-le"))
    (root / "sub" / "mixed.rtf").write_bytes((DOCUMENTS / "mixed.rtf").read_bytes())
    (root / "sub" / "deeper" / "utf8.txt").write_bytes((DOCUMENTS / "utf8-tibetan.txt").read_bytes().rstrip(b"\r\n"))
    (root / "sub" / "deeper" / "broken.rtf").write_bytes((DOCUMENTS / "garbage.rtf").read_bytes())
    (root / "gone.txt").symlink_to(tmp_path / "nowhere.txt")
    return root


GOOD = {"prose.txt": "prose.txt", "sub/verse.txt": "sub/verse.txt", "sub/mixed.rtf": "sub/mixed.rtf",
        "sub/deeper/utf8.txt": "sub/deeper/utf8.txt"}


def expected_outputs(root, tmp_path, *format_args, ext=None):
    """What varnel-convert writes for each good input, by output path."""
    expected = {}
    for rel in GOOD:
        out_rel = os.path.splitext(rel)[0] + "." + ext if ext else rel
        out = tmp_path / "cli" / out_rel
        out.parent.mkdir(parents=True, exist_ok=True)
        run_cli("--from", "Himalaya", "--to", "BZD", *format_args, root / rel, out)
        expected[out_rel] = out.read_bytes()
    return expected


def test_batch_matches_cli_and_reports_bad_files(tree, tmp_path):
    out = tmp_path / "out"
    inputs_before = snapshot(tree)
    code, stderr = run_batch("--from", "himalaya", "--to", "BZD", "--out-dir", out, "--workers", 2, tree)
    assert code == 1, stderr
    assert snapshot(out) == expected_outputs(tree, tmp_path)
    for bad in ("broken.rtf: not a readable RTF file", "gone.txt: no such file"):
        assert bad in stderr
    assert "converted 4 of 6 files" in stderr
    assert "U+0F6B" in stderr and "did not convert: 1 distinct pieces, 1 occurrences, in 1 files" in stderr
    assert snapshot(tree) == inputs_before

    # Again: every output exists now, and none is replaced without --force.
    (out / "prose.txt").write_bytes(b"keep")
    code, stderr = run_batch("--from", "Himalaya", "--to", "BZD", "--out-dir", out, tree)
    assert code == 1
    assert stderr.count("already exists") == 4
    assert (out / "prose.txt").read_bytes() == b"keep"

    # With --force and another format, the existing files are replaced.
    (out / "sub" / "verse.txt").unlink()
    victim = tmp_path / "victim.txt"
    victim.write_bytes(b"not an output")
    (out / "sub" / "verse.txt").symlink_to(victim)  # replaced as a link, never followed
    code, stderr = run_batch("--from", "Himalaya", "--to", "BZD", "--out-dir", out, "--force", "--format", "utf16",
                             "--workers", 2, tree)
    assert code == 1, stderr
    produced = snapshot(out)
    for rel, data in expected_outputs(tree, tmp_path, "--format", "utf16", ext="txt").items():
        assert produced[rel] == data, rel
    assert not (out / "sub" / "verse.txt").is_symlink() and victim.read_bytes() == b"not an output"
    assert snapshot(tree) == inputs_before


def test_a_running_scheduler_takes_the_tasks(tree, tmp_path):
    from dask.distributed import LocalCluster

    (tree / "gone.txt").unlink()
    (tree / "sub" / "deeper" / "broken.rtf").unlink()
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        code, stderr = run_batch("--from", "Himalaya", "--to", "BZD", "--out-dir", tmp_path / "out",
                                 "--scheduler", cluster.scheduler_address, tree)
        assert code == 0, stderr
        assert "converted 4 of 4 files" in stderr
    assert snapshot(tmp_path / "out") == expected_outputs(tree, tmp_path)
    # A scheduler that does not answer: a failure, no traceback.
    p = subprocess.run([sys.executable, "-m", "varnel.batch", "--from", "Himalaya", "--to", "BZD", "--out-dir",
                        str(tmp_path / "out2"), "--scheduler", "tcp://127.0.0.1:9", str(tree)],
                       capture_output=True, timeout=120,
                       env=dict(os.environ, DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT="2s"))
    assert p.returncode == 1
    assert b"cannot reach the scheduler" in p.stderr and b"Traceback" not in p.stderr


def test_nothing_goes_over_an_input_or_through_a_link(tmp_path):
    tree = tmp_path / "in"
    (tree / "sub").mkdir(parents=True)
    (tree / "a.rtf").write_bytes((DOCUMENTS / "mixed.rtf").read_bytes())
    (tree / "sub" / "b.txt").write_bytes("ཀ".encode("utf-8"))
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    (tree / "link").symlink_to(elsewhere)  # a link to a folder is not walked
    before = snapshot(tree)
    # Out-dir = the input folder: a.rtf -> a.rtf is refused; b.txt -> sub/b.txt too.
    # (A folder given with the output folder inside it is walked without the latter.)
    code, stderr = run_batch("--from", "Himalaya", "--to", "BZD", "--out-dir", tree, tree)
    assert code == 1
    assert stderr.count("would overwrite an input") == 2
    assert snapshot(tree) == before

    # An output folder inside the input folder is not walked, so a second run finds
    # the same two inputs.
    out = tree / "out"
    out.mkdir()
    (out / "sub").symlink_to(elsewhere)
    for run in range(2):
        code, stderr = run_batch("--from", "Himalaya", "--to", "BZD", "--out-dir", out, "--format", "rtf", tree)
        assert code == 1
        assert "lies behind a link out of the output folder" in stderr
        assert ("converted 1 of 2 files", "converted 0 of 2 files")[run] in stderr
        assert list(elsewhere.iterdir()) == []
        assert (out / "a.rtf").exists()


def test_fonts_go_into_rtf_and_what_is_no_text_is_refused(tmp_path):
    """A target whose text depends on its fonts is written as RTF by default; an image
    given as a text is refused, as varnel-convert refuses it; a text in which nothing
    converts while it reads as another encoding fails; options in any letter case."""
    tree = tmp_path / "in"
    tree.mkdir()
    tibetan = "བཀྲ་ཤིས་བདེ་ལེགས།\r\n".encode("utf-8")
    (tree / "u.txt").write_bytes(tibetan)
    (tree / "image.txt").write_bytes(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + tibetan)
    code, stderr = run_batch("--from", "Himalaya", "--to", "TMW", "--mode", "PLAIN", "--out-dir", tmp_path / "out",
                             "--workers", 1, tree)
    assert code == 1, stderr
    assert sorted(os.listdir(tmp_path / "out")) == ["u.rtf"]
    cli_code, _, cli_stderr = run_cli("--from", "Himalaya", "--to", "TMW", tree / "image.txt", tmp_path / "o.rtf",
                                      check=False)
    assert cli_code == 1
    assert cli_stderr.split("varnel-convert: ", 1)[1].strip() in stderr
    assert "looks like a PNG image" in stderr
    code, stderr = run_batch("--from", "BZD", "--to", "Himalaya", "--out-dir", tmp_path / "out2", "--workers", 1,
                             tree / "u.txt")
    assert code == 1
    assert "nothing was converted" in stderr and "reads as Himalaya" in stderr
    assert not (tmp_path / "out2" / "u.txt").exists()


@pytest.mark.parametrize("args", [
    ["--from", "XYZ", "--to", "BZD", "--out-dir", "o", "x"],
    ["--from", "BZD", "--to", "bzd", "--out-dir", "o", "x"],
    ["--from", "BZD", "--to", "TY", "x"],
    ["--from", "BZD", "--to", "TY", "--out-dir", "o", "--mode", "fast", "x"],
    ["--from", "BZD", "--to", "TY", "--out-dir", "o", "--workers", "0", "x"],
    ["--from", "BZD", "--to", "TY", "--out-dir", "o"],
    ["--from", "Himalaya", "--to", "TMW", "--out-dir", "o", "--format", "utf8", "x"],
])
def test_bad_arguments_exit_2(tmp_path, args):
    p = subprocess.run([sys.executable, "-m", "varnel.batch", *args], capture_output=True, cwd=tmp_path,
                       timeout=120)
    assert p.returncode == 2
    assert not (tmp_path / "o").exists()


def test_progress_bar_on_a_terminal():
    class Terminal(io.StringIO):
        def isatty(self):
            return True

    stream = Terminal()
    progress = batch.Progress(2, stream)
    progress.advance()
    progress.message("x: failed")
    progress.advance()
    progress.finish()
    text = stream.getvalue()
    assert "1/2" in text and "2/2" in text and "[" + "#" * 30 + "]" in text
    assert "\x1b[Kvarnel.batch: x: failed\n" in text
    plain = io.StringIO()
    batch.Progress(1, plain).advance()
    assert plain.getvalue() == ""


@pytest.mark.skipif(shutil.which("soffice") is None, reason="soffice not installed")
@pytest.mark.parametrize("signum,whole_group", [(signal.SIGINT, True), (signal.SIGTERM, False),
                                                (signal.SIGHUP, False)])
def test_an_interrupt_leaves_nothing_behind(tmp_path, signum, whole_group):
    """Ctrl-C (SIGINT to the whole process group), or SIGTERM or SIGHUP to the program
    while LibreOffice converts: no LibreOffice, no copy of a document, no profile and
    no unfinished output is left, as with varnel-convert."""
    tree, out, tmp = tmp_path / "in", tmp_path / "out", tmp_path / "tmp"
    tree.mkdir()
    tmp.mkdir()
    line = r"\u3926?\u3964?\u3921?\u3851?\u3937?\u3954?\u3906?\u3851?\par "
    for i in range(4):
        (tree / ("d%d.rtf" % i)).write_text("{\\rtf1\\ansi{\\fonttbl{\\f0 Microsoft Himalaya;}}\\f0 " + line * 500 + "}")
    p = subprocess.Popen([sys.executable, "-m", "varnel.batch", "--from", "Himalaya", "--to", "BZD", "--format", "docx",
                          "--workers", "2", "--out-dir", str(out), str(tree)],
                         stderr=subprocess.PIPE, start_new_session=True,
                         env=dict(os.environ, LANG="C.UTF-8", TMPDIR=str(tmp)))
    try:
        # LibreOffice has started once a profile folder holds its "user" folder;
        # generous, for a loaded machine.
        deadline = time.monotonic() + 300
        while not list(tmp.glob("varnel-*/user")) and p.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        assert list(tmp.glob("varnel-*/user")), "LibreOffice did not start"
        if whole_group:
            os.killpg(p.pid, signum)
        else:
            p.send_signal(signum)
        _, stderr = p.communicate(timeout=300)
    finally:
        if p.poll() is None:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
    assert p.returncode == 128 + signum, stderr.decode()
    assert b"interrupted" in stderr
    assert sorted(e.name for e in tmp.iterdir() if e.name != "dask-worker-space") == []
    assert [e.name for e in out.iterdir() if e.name.startswith(".")] == [] if out.exists() else True
    # No process of the run (a worker, LibreOffice) is left.
    needle = ("TMPDIR=%s\0" % tmp).encode()
    left = []
    for environ in glob.glob("/proc/[0-9]*/environ"):
        try:
            with open(environ, "rb") as f:
                if needle in f.read():
                    with open(environ.replace("environ", "stat"), "rb") as s:
                        if b") Z " not in s.read():
                            left.append(environ)
        except OSError:
            pass
    assert left == []
