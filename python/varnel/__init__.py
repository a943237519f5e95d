"""Tibetan text between legacy font encodings, Unicode and Sambhota.

Varnel converts Tibetan text between the legacy font encodings BZD, TY, FZ and HG,
Unicode Tibetan ("Himalaya"), Sambhota (the Dedris font family), the font families
TMW, TM, Sambhota1, LTibetan and TCRC, and Extended Wylie (EWTS)::

    >>> import varnel
    >>> r = varnel.convert("བཀྲ་ཤིས།", "Himalaya", "BZD")
    >>> r.text, r.report, r.warnings
    >>> runs = varnel.convert([("བཀྲ་ཤིས།", "")], "Himalaya", "TMW").text
    >>> runs[0]
    Run(text='...', font='TibetanMachineWeb...')
    >>> varnel.convert(runs, "TMW", "Himalaya").text[0].text
    'བཀྲ་ཤིས།'
    >>> varnel.convert_file("in.rtf", "out.txt", "BZD", "Himalaya")
    >>> varnel.detect("in.rtf")
    'BZD'

Files are read and written exactly as ``varnel-convert`` reads and writes them.
Errors raise ValueError (bad arguments) or OSError and its subclasses (files), with
the messages ``varnel-convert`` prints. The conversions release the GIL, so threads
convert in parallel. ``python3 -m varnel.batch`` converts whole folder trees on a
Dask cluster.
"""

from __future__ import annotations

import os
from dataclasses import dataclass, field
from typing import Iterable, List, NamedTuple, Optional, Sequence, Tuple, Union, overload

from . import _varnel

__all__ = [
    "ENCODINGS", "FORMATS", "MODES", "DEDRIS_VARIANTS",
    "FONT_KEYED", "Run", "Unconverted", "Result", "FileResult",
    "convert", "convert_file", "detect", "sort_lines",
    "extension_to_basic", "basic_to_extension",
    "encoding_name", "format_for_path", "format_extension",
    "__version__",
]

#: The encodings, as the command line names them (names are matched in any letter case).
ENCODINGS = ("BZD", "TY", "FZ", "HG", "Himalaya", "Sambhota",
             "TMW", "TM", "Sambhota1", "LTibetan", "TCRC", "EWTS", "ACIP")
#: The encodings whose text means its stacks only through the fonts it is set in: their
#: text is converted as runs (a list of ``Run(text, font)``) or as RTF, never as a str.
FONT_KEYED = ("Sambhota", "TMW", "TM", "Sambhota1", "LTibetan", "TCRC")
#: Output formats: RTF, UTF-8 (no mark), UTF-16 (little-endian with mark), code page
#: 936 text, and Word / OpenDocument documents (written through LibreOffice).
FORMATS = ("rtf", "utf8", "utf16", "gbk", "doc", "docx", "odt")
#: plain: every character through the source table; scripts: only text in the source
#: encoding's font; encodings: every legacy or Dedris font through its own table.
MODES = ("plain", "scripts", "encodings")
#: The Dedris family written for Sambhota output.
DEDRIS_VARIANTS = ("Ededris", "Dedris")

__version__: str = _varnel.version()

PathLike = Union[str, "os.PathLike[str]"]


@dataclass(frozen=True)
class Unconverted:
    """One distinct piece of text that did not convert.

    ``first_position`` is where it first stands in the output: an index into
    ``Result.text`` for text input; for RTF input and files, a UTF-16 offset into the
    output document's text with a paragraph break counting as two (CR LF). -1 when
    unknown.
    """

    text: str
    count: int
    first_position: int

    @property
    def code_points(self) -> str:
        """The characters as ``U+0F40 U+0FB1`` (the notation of the report files)."""
        return " ".join("U+%04X" % ord(c) for c in self.text)


class Run(NamedTuple):
    """A piece of text and the font it is set in (as documents name it: "Dedris-a1",
    "TibetanMachineWeb3", "Sama"). An empty font stands for the source encoding's
    usual font."""

    text: str
    font: str


@dataclass(frozen=True)
class Result:
    """A converted text: ``text`` is a str for str input, a list of Run for runs and
    RTF bytes for bytes input; ``report`` lists what did not convert, in the order of
    first position; ``warnings`` what the conversion ran despite (an RTF document
    that ends early), as varnel-convert says it."""

    text: Union[str, bytes, List[Run]]
    report: List[Unconverted] = field(default_factory=list)
    warnings: List[str] = field(default_factory=list)


@dataclass(frozen=True)
class FileResult:
    """What ``convert_file`` did: the sizes read and written, the warnings that
    ``varnel-convert`` prints on stderr for a successful conversion (a document that
    ends early, bytes that could not be decoded, a font that does not fit the source,
    characters code page 936 cannot hold) and the report."""

    input: str
    output: str
    bytes_read: int
    bytes_written: int
    warnings: List[str] = field(default_factory=list)
    report: List[Unconverted] = field(default_factory=list)


# --- argument checks ----------------------------------------------------------------

_MODE_INDEX = {name: i for i, name in enumerate(MODES)}
_VARIANT_INDEX = {name.lower(): i for i, name in enumerate(DEDRIS_VARIANTS)}
# Error kinds of the C++ library, in its order.
_NOT_FOUND, _EXISTS = 2, 3
_ERRORS = {1: ValueError, _NOT_FOUND: FileNotFoundError, _EXISTS: FileExistsError, 4: OSError, 5: OSError}


def _encoding(value: str) -> int:
    index = _varnel.encoding_from_name(str(value))
    if index is None:
        raise ValueError("unknown encoding: %s" % value)
    return index


def _options(source: str, target: str, mode: str, dedris_variant: str) -> tuple:
    s, t = _encoding(source), _encoding(target)
    if s == t:
        raise ValueError("source and target are the same encoding")
    m = _MODE_INDEX.get(str(mode).lower())
    if m is None:
        raise ValueError("mode takes plain, scripts or encodings")
    v = _VARIANT_INDEX.get(str(dedris_variant).lower())
    if v is None:
        raise ValueError("dedris_variant takes Ededris or Dedris")
    return s, t, m, v


def _format(value: Optional[str]) -> int:
    if value is None:
        return -1
    index = _varnel.format_from_name(str(value))
    if index is None:
        raise ValueError("format takes rtf, utf8, utf16, gbk, doc, docx or odt")
    return index


def _report(rows: Iterable[tuple]) -> List[Unconverted]:
    return [Unconverted(text, count, position) for text, count, position in rows]


def _path(value: PathLike) -> str:
    return os.fsdecode(os.fspath(value))


# --- the calls -------------------------------------------------------------------------

@overload
def convert(text: str, source: str, target: str, *, mode: str = ..., dedris_variant: str = ...) -> Result: ...
@overload
def convert(text: bytes, source: str, target: str, *, mode: str = ..., dedris_variant: str = ..., force: bool = ...) -> Result: ...
@overload
def convert(text: Sequence[Tuple[str, str]], source: str, target: str, *, mode: str = ...,
            dedris_variant: str = ...) -> Result: ...


def convert(text: Union[str, bytes, Sequence[Tuple[str, str]]], source: str, target: str, *,
            mode: str = "plain", dedris_variant: str = "Ededris", force: bool = False) -> Result:
    """Convert a text, runs of text with their fonts, or an RTF document from
    ``source`` to ``target``.

    text            a str (plain text, taken as set in the source encoding's font);
                    a list of runs, each a Run or a (text, font) pair; or bytes of an
                    RTF document (converted with its fonts, sizes and colours).
    source, target  one of ENCODINGS, any letter case ("BZD", "Himalaya", ...).
    mode            "plain" (default), "scripts" or "encodings" (see MODES).
    dedris_variant  "Ededris" (default) or "Dedris", for Sambhota output.
    force           an RTF document in which nothing converted while it reads as
                    another encoding is converted all the same (otherwise ValueError
                    names that encoding, as varnel-convert does without --force).

    Returns a Result: ``.text`` is a str for str input, a list of Run for runs (line
    breaks as the input had them: LF stays LF, CR LF stays CR LF) or the converted RTF
    as bytes; ``.report`` lists what did not convert (for runs, positions index their
    texts joined); ``.warnings`` what the conversion ran despite.

    The encodings of FONT_KEYED mean their stacks only through their fonts: a str
    from or to one of them raises ValueError saying so; convert runs or RTF.

    Raises ValueError for an unknown encoding, mode or variant, for source equal to
    target, for a str with a font-keyed source or target, for a lone surrogate in a
    str, and for bytes that are not a readable RTF document.
    """
    s, t, m, v = _options(source, target, mode, dedris_variant)
    if isinstance(text, (bytes, bytearray, memoryview)):
        ok, error, rtf, rows, warnings = _varnel.convert_rtf(bytes(text), s, t, m, v, force)
        if not ok:
            raise ValueError(error)
        return Result(rtf, _report(rows), list(warnings))
    if isinstance(text, str):
        ok, error, converted, rows, warnings = _varnel.convert_text(text, s, t, m, v)
        if not ok:
            raise ValueError(error)
        return Result(converted, _report(rows), list(warnings))
    if isinstance(text, (list, tuple)):
        runs = [_run(item) for item in text]
        ok, error, converted, rows, warnings = _varnel.convert_runs(runs, s, t, m, v)
        if not ok:
            raise ValueError(error)
        return Result([Run(run_text, font) for run_text, font in converted], _report(rows), list(warnings))
    raise TypeError("convert takes a str, a list of (text, font) runs or RTF bytes, not %s" % type(text).__name__)


def _run(item) -> Tuple[str, str]:
    if not isinstance(item, (tuple, list)) or len(item) != 2:
        raise TypeError("a run is a (text, font) pair, not %r" % (item,))
    text, font = item
    if not isinstance(text, str) or not isinstance(font, str):
        raise TypeError("a run's text and font are str, not %s and %s" % (type(text).__name__, type(font).__name__))
    return text, font


def convert_file(in_path: PathLike, out_path: PathLike, source: str, target: str, *, mode: str = "plain",
                 dedris_variant: str = "Ededris", format: Optional[str] = None, force: bool = False,
                 keep_existing: bool = False) -> FileResult:
    """Convert the file ``in_path`` into ``out_path``, as
    ``varnel-convert --from SOURCE --to TARGET [--format F] IN OUT`` does.

    The input is read as the program's Open reads it: RTF, Word and OpenDocument
    files (through LibreOffice), UTF-16 and UTF-8 with or without byte-order mark,
    code page 936 text, proof files. The output is written whole or not at all.

    format         one of FORMATS; by default from the output's extension (.rtf,
                   .doc, .docx, .odt; anything else utf8).
    force          allow ``out_path`` to be the input file itself.
    keep_existing  never replace an existing ``out_path`` (nor a link of that name);
                   the check and the write are one step, so a file that appears
                   meanwhile is kept too.

    Raises FileNotFoundError (no input), FileExistsError (the output exists with
    keep_existing, or is the input without force), OSError (unreadable input,
    unwritable output) and ValueError (bad arguments, or a route that cannot run on
    this input), with the message varnel-convert prints.
    """
    s, t, m, v = _options(source, target, mode, dedris_variant)
    f = _format(format)
    src, dst = _path(in_path), _path(out_path)
    error, _status, message, warnings, rows, read, written = _varnel.convert_file(
        src, dst, s, t, m, v, f, bool(force), bool(keep_existing))
    if error:
        raise _ERRORS.get(error, OSError)(message)
    return FileResult(src, dst, read, written, list(warnings), _report(rows))


def detect(path_or_bytes: Union[PathLike, bytes]) -> Optional[str]:
    """The encoding of a document's Tibetan text (one of ENCODINGS), told from its
    fonts and marker characters as the program's Open tells it; None when none is
    recognised or the file cannot be read. A text with a few bytes that are not UTF-8
    among well-formed Tibetan UTF-8 is read as UTF-8, as the Open reads it.

    Takes a path, or the bytes of a file (RTF, Word, OpenDocument or text).
    """
    if isinstance(path_or_bytes, (bytes, bytearray, memoryview)):
        index = _varnel.detect_bytes(bytes(path_or_bytes))
    else:
        index = _varnel.detect_file(_path(path_or_bytes))
    return None if index is None else ENCODINGS[index]


@overload
def sort_lines(lines: str) -> str: ...
@overload
def sort_lines(lines: Sequence[str]) -> List[str]: ...


def sort_lines(lines: Union[str, Sequence[str]]) -> Union[str, List[str]]:
    """Lines in Tibetan dictionary order; lines that cannot be ranked come last, and
    empty lines are dropped.

    Takes a list of lines (returns the sorted list) or one text of lines (returns the
    text ``varnel-convert --sort`` writes: each line followed by CR LF, and an empty
    line between the ranked lines and those that cannot be ranked).
    """
    if isinstance(lines, str):
        return _varnel.sort_lines(lines)
    items = list(lines)
    for line in items:
        if "\r" in line or "\n" in line:
            raise ValueError("a line holds a line break")
    return [line for line in _varnel.sort_lines("\r\n".join(items)).split("\r\n") if line]


def extension_to_basic(text: str) -> str:
    """Characters of extension set A (U+F300..U+F8FF) as Unicode Tibetan."""
    return _varnel.extension_to_basic(text)


def basic_to_extension(text: str) -> str:
    """Unicode Tibetan as characters of extension set A (U+F300..U+F8FF)."""
    return _varnel.basic_to_extension(text)


def encoding_name(name: str) -> str:
    """The command line's spelling of an encoding name given in any letter case."""
    return ENCODINGS[_encoding(name)]


def format_for_path(path: PathLike) -> str:
    """The format an output name asks for: rtf, doc, docx, odt by extension, else utf8."""
    return FORMATS[_varnel.format_from_path(_path(path))]


def format_extension(format: str) -> str:
    """The file-name extension written for a format ("txt" for the text formats)."""
    return _varnel.format_extension(_format(format))
