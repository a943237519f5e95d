"""Shared paths and helpers: the build tree's varnel-convert, the corpus, the fixtures."""
import os
import subprocess
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
BUILD = Path(os.environ.get("VARNEL_BUILD_DIR", REPO / "build"))
SHARED = Path(os.environ.get("VARNEL_SHARED_DIR", REPO.parent / "shared"))
CORPUS = SHARED / "corpus"
DOCUMENTS = REPO / "tests" / "data" / "documents"
CONVERT_EXE = BUILD / "src" / "varnel-convert"


def run_cli(*args, check=True):
    """Runs varnel-convert; returns (exit status, stdout bytes, stderr text)."""
    p = subprocess.run([str(CONVERT_EXE), *map(str, args)], capture_output=True,
                       env=dict(os.environ, LANG="C.UTF-8"), timeout=600)
    if check and p.returncode != 0:
        raise AssertionError("varnel-convert %s failed: %s" % (" ".join(map(str, args)), p.stderr.decode()))
    return p.returncode, p.stdout, p.stderr.decode("utf-8", "replace")


def cli_message(stderr):
    """The first message of varnel-convert's stderr, without the program's name."""
    first = stderr.splitlines()[0]
    return first[len("varnel-convert: "):] if first.startswith("varnel-convert: ") else first


@pytest.fixture(scope="session")
def corpus_texts():
    """A few corpus files, cut to a size that keeps the tests quick."""
    names = ["kangyur-D1-vinaya-prose.txt", "kangyur-D362-kalacakra-verse-digits.txt",
             "kangyur-D848-D884-dharani-sanskrit.txt", "headwords-sample.txt"]
    texts = {}
    for n in names:
        lines = (CORPUS / n).read_text(encoding="utf-8").split("\n")
        texts[n] = "\n".join(lines[:120])
    return texts
