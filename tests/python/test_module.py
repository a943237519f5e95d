"""The module's calls give what varnel-convert gives, on the corpus and the fixtures."""
import os
import shutil
from concurrent.futures import ThreadPoolExecutor

import pytest

import varnel
from conftest import CORPUS, DOCUMENTS, cli_message, run_cli

LEGACY = ["BZD", "TY", "FZ", "HG"]


def write_utf8(path, text):
    path.write_bytes(text.encode("utf-8"))
    return path


# --- convert() on text -----------------------------------------------------------------

# Sambhota and the other font-keyed encodings take runs (test_runs_and_messages.py).
@pytest.mark.parametrize("target", LEGACY + ["EWTS"])
def test_text_from_unicode_and_back_matches_cli(tmp_path, corpus_texts, target):
    for name, text in corpus_texts.items():
        src = write_utf8(tmp_path / "in.txt", text)
        run_cli("--from", "Himalaya", "--to", target, "--format", "utf8", src, tmp_path / "out.txt")
        expected = (tmp_path / "out.txt").read_bytes().decode("utf-8")
        converted = varnel.convert(text, "Himalaya", target)
        # The input has LF breaks, so the result has too; the file has CR LF.
        assert converted.text == expected.replace("\r\n", "\n"), name
        run_cli("--from", target, "--to", "Himalaya", "--format", "utf8", tmp_path / "out.txt", tmp_path / "back.txt")
        back = varnel.convert(converted.text, target, "himalaya")  # names in any letter case
        assert back.text == (tmp_path / "back.txt").read_bytes().decode("utf-8").replace("\r\n", "\n"), name


def test_text_keeps_the_input_line_breaks_and_modes_match_cli(tmp_path, corpus_texts):
    text = corpus_texts["kangyur-D1-vinaya-prose.txt"]
    lf = varnel.convert(text, "Himalaya", "TY", mode="scripts").text
    crlf = varnel.convert(text.replace("\n", "\r\n"), "Himalaya", "TY", mode="scripts").text
    assert "\r" not in lf and crlf == lf.replace("\n", "\r\n")
    src = write_utf8(tmp_path / "in.txt", text)
    run_cli("--from", "Himalaya", "--to", "TY", "--mode", "scripts", "--format", "utf8", src, tmp_path / "o.txt")
    assert crlf.encode("utf-8") == (tmp_path / "o.txt").read_bytes()


def test_report_positions_index_the_result():
    # U+0F6B is a letter no legacy table holds; the non-BMP character before it is
    # one character in Python but two UTF-16 units in the library.
    for text in ["ཀ་ཫ་ཁ\nཫ", "𠀀ཀ\r\nཫ་ཫ", "ཫ"]:
        r = varnel.convert(text, "Himalaya", "BZD")
        assert r.report, text
        for item in r.report:
            assert item.count == r.text.count(item.text)
            assert item.first_position == r.text.find(item.text), (text, item)
        assert r.report[0].code_points.startswith("U+0F6B")


# --- convert() on RTF and convert_file() -----------------------------------------------------

def test_rtf_bytes_match_cli(tmp_path):
    cases = [
        (DOCUMENTS / "legacy.rtf", "BZD", "Himalaya", "plain"),
        (DOCUMENTS / "mixed.rtf", "BZD", "Himalaya", "encodings"),
        (DOCUMENTS / "dedris.rtf", "Sambhota", "Himalaya", "plain"),
        (DOCUMENTS / "mixed.rtf", "Himalaya", "Sambhota", "scripts"),
    ]
    for src, source, target, mode in cases:
        out = tmp_path / "out.rtf"
        # --force: BZD finds nothing to convert in mixed.rtf, whose Tibetan is Unicode.
        run_cli("--from", source, "--to", target, "--mode", mode, "--force", src, out)
        r = varnel.convert(src.read_bytes(), source, target, mode=mode, force=True)
        assert isinstance(r.text, bytes)
        assert r.text == out.read_bytes(), src.name


@pytest.mark.parametrize("source,target,name,fmt", [
    ("Himalaya", "BZD", "out.txt", "gbk"),
    ("Himalaya", "TY", "out.txt", "utf16"),
    ("Himalaya", "Sambhota", "out.rtf", None),
    ("Himalaya", "FZ", "out.rtf", None),
    ("Himalaya", "HG", "out.txt", None),
])
def test_convert_file_matches_cli_on_the_corpus(tmp_path, source, target, name, fmt):
    # Without its final line break: varnel-convert's streamed text route drops it, its
    # document route (and so the module) keeps it.
    src = write_utf8(tmp_path / "in.txt", (CORPUS / "kangyur-D848-D884-dharani-sanskrit.txt")
                     .read_text(encoding="utf-8").rstrip("\n"))
    extra = ["--format", fmt] if fmt else []
    code, _, stderr = run_cli("--from", source, "--to", target, *extra, src, tmp_path / ("cli-" + name))
    r = varnel.convert_file(src, tmp_path / name, source, target, format=fmt)
    assert (tmp_path / name).read_bytes() == (tmp_path / ("cli-" + name)).read_bytes()
    assert r.bytes_read == src.stat().st_size
    assert r.bytes_written == (tmp_path / name).stat().st_size
    # The warnings are the lines varnel-convert prints (its outputs named differently).
    # The command line's streamed text route keeps no report, so it prints no summary of
    # what did not convert; the module always has the report.
    def no_summary(lines):
        return [line for line in lines if "unconverted (" not in line]
    assert no_summary([w.replace(name, "cli-" + name) for w in r.warnings]) == \
        no_summary([line[len("varnel-convert: "):] for line in stderr.splitlines()])


def test_convert_file_reads_every_kind_as_cli(tmp_path):
    # UTF-16 both byte orders, UTF-8 with mark, code page 936, a proof file. (Word
    # documents open through the same call; LibreOffice is too slow to run here often.)
    cases = [("utf16be-tibetan.txt", "Himalaya", "BZD"), ("utf16le-mark.txt", "Himalaya", "TY"),
             ("utf8-mark.txt", "Himalaya", "FZ"), ("gbk-bzd.txt", "BZD", "Himalaya"),
             ("proof-hg.txt", "HG", "Himalaya")]
    for name, source, target in cases:
        for ext in ("txt", "rtf"):
            run_cli("--from", source, "--to", target, DOCUMENTS / name, tmp_path / ("cli." + ext))
            varnel.convert_file(DOCUMENTS / name, tmp_path / ("mod." + ext), source, target)
            mine, cli = (tmp_path / ("mod." + ext)).read_bytes(), (tmp_path / ("cli." + ext)).read_bytes()
            if ext == "txt":
                # varnel-convert streams text -> text and drops the final line breaks
                # there, which its document route (and the module) keeps.
                assert mine.startswith(cli) and set(mine[len(cli):]) <= set(b"\r\n"), name
            else:
                assert mine == cli, name


def test_convert_file_report_matches_convert(tmp_path):
    text = "ཀ་ཫ་ཁ\r\nཫ"
    src = tmp_path / "in.txt"
    src.write_bytes(text.encode("utf-8"))
    r = varnel.convert_file(src, tmp_path / "out.txt", "Himalaya", "BZD")
    assert r.report == varnel.convert(text, "Himalaya", "BZD").report


# --- errors ------------------------------------------------------------------------------------

def test_argument_errors_carry_the_cli_messages(tmp_path):
    src = write_utf8(tmp_path / "in.txt", "ཀ")
    cases = [  # (module call, varnel-convert arguments giving the same message)
        (lambda: varnel.convert("ཀ", "XYZ", "BZD"), ["--from", "XYZ", "--to", "BZD", src, tmp_path / "o"]),
        (lambda: varnel.convert("ཀ", "bzd", "BZD"), ["--from", "bzd", "--to", "BZD", src, tmp_path / "o"]),
        (lambda: varnel.convert_file(src, tmp_path / "o.txt", "Sambhota", "Himalaya"),
         ["--from", "Sambhota", "--to", "Himalaya", src, tmp_path / "o.txt"]),
    ]
    for call, args in cases:
        code, _, stderr = run_cli(*args, check=False)
        assert code == 2
        with pytest.raises(ValueError) as e:
            call()
        assert str(e.value) == cli_message(stderr)
    for kwargs in [{"mode": "fast"}, {"dedris_variant": "x"}, {"format": "pdf"}]:
        with pytest.raises(ValueError):
            varnel.convert_file(src, tmp_path / "o.txt", "Himalaya", "BZD", **kwargs)
    with pytest.raises(ValueError):
        varnel.convert(b"not an RTF document", "BZD", "Himalaya")
    with pytest.raises(TypeError):
        varnel.convert(42, "BZD", "Himalaya")


def test_file_errors_carry_the_cli_messages(tmp_path):
    src = write_utf8(tmp_path / "in.txt", "ཀ")
    cases = [
        (tmp_path / "missing.txt", tmp_path / "o.txt", FileNotFoundError),
        (tmp_path, tmp_path / "o.txt", FileNotFoundError),            # a folder is no file
        (src, tmp_path / "no" / "such" / "dir" / "o.txt", OSError),   # unwritable output
    ]
    for src_path, out, error in cases:
        code, _, stderr = run_cli("--from", "Himalaya", "--to", "BZD", src_path, out, check=False)
        assert code == 1
        with pytest.raises(error) as e:
            varnel.convert_file(src_path, out, "Himalaya", "BZD")
        assert str(e.value) == cli_message(stderr)
        assert not os.path.exists(out)


def test_never_over_the_input_nor_an_existing_file_unless_asked(tmp_path):
    src = write_utf8(tmp_path / "in.txt", "ཀ་ཁ")
    link = tmp_path / "link.txt"
    link.symlink_to(src)
    for out in (src, link, tmp_path / "." / "in.txt"):
        with pytest.raises(FileExistsError):
            varnel.convert_file(src, out, "Himalaya", "BZD")
        assert src.read_text(encoding="utf-8") == "ཀ་ཁ"
    existing = tmp_path / "old.txt"
    existing.write_text("keep")
    with pytest.raises(FileExistsError):
        varnel.convert_file(src, existing, "Himalaya", "BZD", keep_existing=True)
    assert existing.read_text() == "keep"
    with pytest.raises(FileExistsError):  # a link is not followed, nor replaced
        varnel.convert_file(src, link, "Himalaya", "BZD", keep_existing=True, force=True)
    assert link.is_symlink()
    assert not [p for p in os.listdir(tmp_path) if p.startswith(".")]  # no temporary left
    # Asked for: the input replaced by its conversion, an existing output replaced.
    varnel.convert_file(src, existing, "Himalaya", "BZD")
    varnel.convert_file(src, src, "Himalaya", "BZD", force=True)
    assert src.read_bytes() == existing.read_bytes() != "ཀ་ཁ".encode("utf-8")
    fresh = tmp_path / "new.txt"
    varnel.convert_file(existing, fresh, "BZD", "Himalaya", keep_existing=True)
    assert fresh.read_text(encoding="utf-8") == "ཀ་ཁ"
    assert oct(fresh.stat().st_mode & 0o777) == oct(existing.stat().st_mode & 0o777)


# --- detection, sort, extension set A ----------------------------------------------------------

def test_detect_matches_cli():
    names = ["legacy.rtf", "dedris.rtf", "mixed.rtf", "gbk-bzd.txt", "gbk-ty.txt", "gbk-chinese.txt",
             "proof-fz.txt", "proof-hg.txt", "utf16le-tibetan.txt", "utf8-mark.txt", "empty.txt"]
    for name in names:
        code, out, _ = run_cli("--detect", DOCUMENTS / name, check=False)
        expected = out.decode("utf-8").split("encoding: ")[1].strip() if code == 0 else "none"
        expected = None if expected in ("none", "Chinese") else expected
        assert varnel.detect(DOCUMENTS / name) == expected, name
        assert varnel.detect((DOCUMENTS / name).read_bytes()) == expected, name
    assert varnel.detect(DOCUMENTS / "no-such-file.rtf") is None


@pytest.mark.skipif(not shutil.which("soffice"), reason="LibreOffice is not installed")
def test_detect_tells_a_word_document_by_its_bytes():
    # Bytes carry no name: the document kind comes from their first bytes.
    assert varnel.detect((DOCUMENTS / "dedris.docx").read_bytes()) == "Sambhota"


def test_sort_matches_cli_and_the_dictionary_order(tmp_path):
    lines = (CORPUS / "headwords-sample.txt").read_text(encoding="utf-8").splitlines()
    expected = (CORPUS / "headwords-sample.sorted.txt").read_text(encoding="utf-8").splitlines()
    assert varnel.sort_lines(lines) == expected
    assert varnel.sort_lines(lines + ["", "abc"]) == expected + ["abc"]
    run_cli("--sort", "--format", "utf8", CORPUS / "headwords-sample.txt", tmp_path / "s.txt")
    text = (CORPUS / "headwords-sample.txt").read_text(encoding="utf-8")
    assert varnel.sort_lines(text).encode("utf-8") == (tmp_path / "s.txt").read_bytes()
    with pytest.raises(ValueError):
        varnel.sort_lines(["ཀ\nཁ"])


def test_extension_conversions_match_cli(tmp_path, corpus_texts):
    text = corpus_texts["kangyur-D848-D884-dharani-sanskrit.txt"].replace("\n", "\r\n")
    src = write_utf8(tmp_path / "in.txt", text)
    run_cli("--extension", "to-extension", "--format", "utf8", src, tmp_path / "ext.txt")
    extended = varnel.basic_to_extension(text)
    assert extended.encode("utf-8") == (tmp_path / "ext.txt").read_bytes()
    assert any("\uf300" <= c <= "\uf8ff" for c in extended)
    run_cli("--extension", "to-basic", "--format", "utf8", tmp_path / "ext.txt", tmp_path / "basic.txt")
    assert varnel.extension_to_basic(extended).encode("utf-8") == (tmp_path / "basic.txt").read_bytes()


# --- threads ---------------------------------------------------------------------------------

def test_threads_convert_in_parallel_with_the_same_results(tmp_path, corpus_texts):
    jobs = [(text, target) for text in corpus_texts.values() for target in LEGACY + ["Sambhota"]]
    # Sambhota as runs: its text means something only with its fonts.
    def convert(job):
        text, target = job
        return varnel.convert([(text, "")] if target == "Sambhota" else text, "Himalaya", target).text
    alone = [convert(job) for job in jobs]
    with ThreadPoolExecutor(4) as pool:
        together = list(pool.map(convert, jobs))
    assert together == alone
    src = write_utf8(tmp_path / "in.txt", corpus_texts["headwords-sample.txt"])
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda i: varnel.convert_file(src, tmp_path / ("o%d.rtf" % i), "Himalaya", "TY"),
                                 range(8)))
    assert len({(tmp_path / ("o%d.rtf" % i)).read_bytes() for i in range(8)}) == 1
    assert all(r.bytes_written > 0 for r in results)


def test_convert_file_is_the_cli_path(tmp_path):
    """convert_file runs the command line's own conversion: the same refusals with the
    same messages, and the same warnings for what converts (none made up for a text,
    which carries no font)."""
    tibetan = "བཀྲ་ཤིས་བདེ་ལེགས།\r\n".encode("utf-8")
    cases = [  # name, bytes, source, target, output, exception (None: converts)
        ("u.txt", tibetan, "BZD", "Himalaya", "o.txt", ValueError),         # nothing converted
        ("u.txt", tibetan, "BZD", "Himalaya", "o.rtf", ValueError),
        ("image.txt", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + tibetan, "Himalaya", "BZD", "o.txt", OSError),
        ("u.txt", tibetan, "Himalaya", "TMW", "o.txt", ValueError),         # fonts cannot go into a text
        ("ascii.txt", b"plain latin text\r\n", "BZD", "Himalaya", "o.txt", None),
        ("ascii.txt", b"plain latin text\r\n", "BZD", "Himalaya", "o.rtf", None),
        ("bad.txt", tibetan * 20 + b"\xff\xfe\xfa" + tibetan, "Himalaya", "TY", "o.txt", None),
        ("short.rtf", b"{\\rtf1{\\fonttbl{\\f0 Microsoft Himalaya;}}\\f0 \\u3904?\\u3851?", "Himalaya", "BZD", "o.rtf",
         None),
    ]
    for name, data, source, target, output, error in cases:
        src = tmp_path / name
        src.write_bytes(data)
        cli_out, mod_out = tmp_path / ("cli-" + output), tmp_path / output
        code, _, stderr = run_cli("--from", source, "--to", target, src, cli_out, check=False)
        messages = [line[len("varnel-convert: "):] for line in stderr.splitlines()]
        if error is None:
            assert code == 0, stderr
            r = varnel.convert_file(src, mod_out, source, target)
            assert [w.replace(output, "cli-" + output) for w in r.warnings] == messages, name
            assert mod_out.read_bytes() == cli_out.read_bytes(), name
            continue
        assert code != 0
        with pytest.raises(error) as e:
            varnel.convert_file(src, mod_out, source, target)
        assert str(e.value).replace(output, "cli-" + output) == messages[-1], name
        assert not mod_out.exists()
