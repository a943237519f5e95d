"""Runs for the font-keyed encodings, the module's messages and warnings against
varnel-convert's, short texts with a stray byte, and strings that hold no text."""
import pytest

import varnel
from conftest import DOCUMENTS, run_cli

MANTRA = "ཨོཾ་མ་ཎི་པདྨེ་ཧཱུྃ"


def joined(runs):
    return "".join(run.text for run in runs)


def cli_lines(stderr):
    """varnel-convert's messages without its name, the summary of the report left out."""
    return [line[len("varnel-convert: "):] for line in stderr.splitlines() if "unconverted (" not in line]


# --- runs --------------------------------------------------------------------------------

@pytest.mark.parametrize("family", varnel.FONT_KEYED)
def test_runs_through_every_font_keyed_encoding_come_back(tmp_path, corpus_texts, family):
    # ཾ, ཎ, དྨ and ཧཱུྃ stand in fonts of their own: a bare text lost them.
    there = varnel.convert([(MANTRA, "")], "Himalaya", family)
    assert there.report == []
    assert all(isinstance(run, varnel.Run) and run.font for run in there.text)
    assert all(a.font != b.font for a, b in zip(there.text, there.text[1:]))
    back = varnel.convert(there.text, family, "Himalaya")
    assert (joined(back.text), back.report) == (MANTRA, [])
    # A longer text says after runs what it says after varnel-convert's RTF.
    text = corpus_texts["kangyur-D1-vinaya-prose.txt"]
    src = tmp_path / "in.txt"
    src.write_bytes(text.encode("utf-8"))
    run_cli("--from", "Himalaya", "--to", family, src, tmp_path / "family.rtf")
    run_cli("--from", family, "--to", "Himalaya", "--format", "utf8", tmp_path / "family.rtf", tmp_path / "back.txt")
    runs = varnel.convert([("", ""), (text, "Microsoft Himalaya")], "Himalaya", family).text
    back = varnel.convert([tuple(run) for run in runs], family, "Himalaya")  # plain pairs too
    assert joined(back.text) == (tmp_path / "back.txt").read_bytes().decode("utf-8").replace("\r\n", "\n")


def test_runs_keep_line_breaks_and_index_the_report():
    r = varnel.convert([("ཀ\nཁ", "x"), ("ཫ\n", "Microsoft Himalaya"), ("ག", "")], "Himalaya", "BZD")
    assert "\r" not in joined(r.text)
    assert [(u.text, u.first_position) for u in r.report] == [("ཫ", joined(r.text).index("ཫ"))]
    crlf = varnel.convert([("ཀ\r\nཁ", ""), ("ཫ", "")], "Himalaya", "BZD")
    assert joined(crlf.text) == joined(r.text).replace("\n", "\r\n")[:len(joined(crlf.text))]


def test_a_plain_str_from_or_to_a_font_keyed_encoding_says_why():
    cases = [(f, "Himalaya") for f in varnel.FONT_KEYED] + [("Himalaya", f) for f in varnel.FONT_KEYED] + \
        [("BZD", "TMW"), ("Sambhota", "EWTS"), ("ltibetan", "tcrc")]
    for source, target in cases:
        with pytest.raises(ValueError) as e:
            varnel.convert("ཀ་ཁ", source, target)
        keyed = varnel.encoding_name(source if varnel.encoding_name(source) in varnel.FONT_KEYED else target)
        message = str(e.value)
        assert message.startswith(keyed + " text") and "fonts" in message and "runs" in message, message
        # The same pair converts runs.
        assert isinstance(varnel.convert([("ཀ་ཁ", "")], source, target).text, list)
    with pytest.raises(TypeError):
        varnel.convert([("ཀ",)], "Himalaya", "TMW")
    with pytest.raises(TypeError):
        varnel.convert([("ཀ", None)], "Himalaya", "TMW")


def test_a_lone_surrogate_is_a_value_error_that_says_where():
    calls = [
        lambda: varnel.convert("ཀ\ud800", "Himalaya", "BZD"),
        lambda: varnel.convert([("ཀ", ""), ("a\udfff", "")], "Himalaya", "TMW"),
        lambda: varnel.convert([("ཀ", "Sama\ud800")], "Sambhota1", "Himalaya"),
        lambda: varnel.sort_lines("ཀ\ud800"),
        lambda: varnel.sort_lines(["ཀ", "\udbff"]),
        lambda: varnel.extension_to_basic("\udc00"),
        lambda: varnel.basic_to_extension("x\ud800"),
    ]
    for call in calls:
        with pytest.raises(ValueError, match=r"lone surrogate U\+D[89A-F][0-9A-F]{2} at index \d+"):
            call()
    # A pair is one character and converts.
    assert varnel.convert("\U00020000ཀ", "Himalaya", "BZD").text.startswith("\U00020000")


# --- what the module says, against the command line -------------------------------------

RTF_CASES = [  # file name, bytes, source, target
    ("cut.rtf", rb"{\rtf1{\fonttbl{\f0 BZDBT;}}\f0 abc", "BZD", "Himalaya"),       # ends early
    ("five.rtf", rb"{\rtf", "BZD", "Himalaya"),                                    # ends before any text
    ("font.rtf", rb"{\rtf1{\fonttbl{\f0 Times New Roman;}}\f0 abc}", "BZD", "Himalaya"),  # font does not fit
    ("fits.rtf", rb"{\rtf1{\fonttbl{\f0 BZDBT;}}\f0 abc}", "BZD", "Himalaya"),     # nothing to say
    ("no-rtf.rtf", b"hello", "BZD", "Himalaya"),                                   # not RTF at all
]


# A document in several fonts, opened as the command line opens it: the font it is
# taken to be in decides the warning (for Sambhota, none).
WORD_DEDRIS = (DOCUMENTS.parent / "rtf" / "word-dedris.rtf").read_bytes()
RTF_CASES += [("word-dedris.rtf", WORD_DEDRIS, source, "Himalaya") for source in ("Sambhota", "BZD", "TMW")]


def test_rtf_bytes_say_what_the_command_line_says(tmp_path):
    for name, data, source, target in RTF_CASES:
        src = tmp_path / name
        src.write_bytes(data)
        out = tmp_path / "out.rtf"
        code, _, stderr = run_cli("--from", source, "--to", target, src, out, check=False)
        said = [line[len(str(src)) + 2:] for line in cli_lines(stderr)]
        if code == 0:
            r = varnel.convert(data, source, target)
            assert (r.warnings, r.text) == (said, out.read_bytes()), name
        else:
            with pytest.raises(ValueError) as e:
                varnel.convert(data, source, target)
            # The error is the command line's last word; what it warned of before
            # the refusal an exception does not carry.
            assert str(e.value) == said[-1], name


FILE_CASES = [  # file name, bytes, source, target
    ("ascii.txt", b"hello world\n", "BZD", "Himalaya"),                  # a plain text has no font to warn of
    ("stray.txt", "བཀྲ་ཤིས། caf".encode("utf-8") + b"\xe9\n", "Himalaya", "BZD"),  # a byte that is no UTF-8
    ("cut.rtf", rb"{\rtf1{\fonttbl{\f0 BZDBT;}}\f0 abc", "BZD", "Himalaya"),
    ("font.rtf", rb"{\rtf1{\fonttbl{\f0 Times New Roman;}}\f0 abc}", "BZD", "Himalaya"),
]


def test_file_warnings_are_the_command_lines(tmp_path):
    for name, data, source, target in FILE_CASES:
        src = tmp_path / name
        src.write_bytes(data)
        for out in ("out.txt", "out.rtf"):
            code, _, stderr = run_cli("--from", source, "--to", target, src, tmp_path / ("cli-" + out))
            r = varnel.convert_file(src, tmp_path / out, source, target)
            assert [w.replace(out, "cli-" + out) for w in r.warnings] == cli_lines(stderr), (name, out)


# --- short texts with a stray byte ----------------------------------------------------------

STRAY = [  # bytes, the text they read as
    ("བཀྲ་ཤིས། caf".encode("utf-8") + b"\xe9\n", "བཀྲ་ཤིས། caf\ufffd\n"),
    ("ཀཁགང".encode("utf-8") + b"\xff", "ཀཁགང\ufffd"),
    ("ཀཁ".encode("utf-8") + b"\x80" + "གང།".encode("utf-8"), "ཀཁ\ufffdགང།"),
]


def test_short_tibetan_texts_with_a_stray_byte_stay_utf8(tmp_path):
    for data, text in STRAY:
        src = tmp_path / "short.txt"
        src.write_bytes(data)
        assert varnel.detect(data) == varnel.detect(src) == "Himalaya", data
        code, out, _ = run_cli("--detect", src)
        assert "encoding: Himalaya" in out.decode("utf-8"), data
        r = varnel.convert_file(src, tmp_path / "back.txt", "Himalaya", "TMW", format="rtf")
        assert r.warnings == ["%s: 1 byte could not be decoded and reads as U+FFFD" % src]
        runs = varnel.convert([(text, "")], "Himalaya", "TMW").text
        assert joined(varnel.convert(runs, "TMW", "Himalaya").text) == text
