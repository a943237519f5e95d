"""Convert many documents on a Dask cluster, one task per file.

    python3 -m varnel.batch --from BZD --to Himalaya --out-dir OUT [--scheduler ADDRESS] INPUT...

Folders among the inputs are walked recursively; each file is written under OUT at its
path relative to the folder given (a file given by itself goes to OUT directly), named
with the output format's extension. Without --scheduler the files are converted on a
local cluster with one worker process per core; with it, on the Dask scheduler at that
address, whose workers must be able to import varnel and reach the inputs and OUT at
the same paths.

Nothing is written over an input, and no existing file is replaced without --force. A
file that fails is reported and the others go on. SIGINT, SIGTERM and SIGHUP (those not
ignored when it started) end LibreOffice and remove the temporary copies, profiles and
unfinished outputs of the local cluster's workers before the program ends. Exit status:
0 every file converted, 1 some file failed, 2 bad arguments, 128 + the signal when
interrupted.
"""

from __future__ import annotations

import argparse
import logging
import os
import signal
import sys
import time
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Sequence, TextIO, Tuple

import varnel

EXIT_OK, EXIT_FAILED, EXIT_USAGE = 0, 1, 2
PROG = "varnel.batch"
# Encodings whose text depends on its fonts: written only into documents.
FONT_KEYED = ("Sambhota", "TMW", "TM", "Sambhota1", "LTibetan", "TCRC")
TEXT_FORMATS = ("utf8", "utf16", "gbk")


def output_format(path: str, settings: "Settings") -> str:
    """The format a file is written in: --format, else the input's own rich format,
    RTF for a target whose text depends on its fonts, else UTF-8."""
    if settings.format:
        return settings.format
    fmt = varnel.format_for_path(path)
    return "rtf" if settings.target in FONT_KEYED and fmt in TEXT_FORMATS else fmt


@dataclass(frozen=True)
class Job:
    """One file to convert: absolute input and output paths."""

    input: str
    output: str


@dataclass(frozen=True)
class Settings:
    source: str
    target: str
    mode: str = "plain"
    dedris_variant: str = "Ededris"
    format: Optional[str] = None
    force: bool = False


@dataclass
class Outcome:
    """What became of one file; `error` is empty when it converted."""

    input: str
    output: str
    error: str = ""
    warnings: List[str] = field(default_factory=list)
    bytes_read: int = 0
    bytes_written: int = 0
    unconverted: List[Tuple[str, int]] = field(default_factory=list)

    @property
    def ok(self) -> bool:
        return not self.error


# --- planning: which files go where ------------------------------------------------------

def _inside(path: str, folder: str) -> bool:
    return path == folder or path.startswith(folder.rstrip(os.sep) + os.sep)


def _walk(folder: str, skip: str) -> List[str]:
    """Files under `folder`, in a stable order; the folder `skip` (the output folder,
    when it lies within the inputs) and links to folders are not entered."""
    found = []
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if os.path.realpath(os.path.join(root, d)) != skip)
        found.extend(os.path.join(root, f) for f in sorted(files))
    return found


def plan(inputs: Sequence[str], out_dir: str, settings: Settings) -> Tuple[List[Job], List[Outcome]]:
    """The jobs for the inputs, and the files refused before any conversion: missing
    inputs, outputs that would be written over an input, over another input's output,
    over an existing file (without force) or through a link out of the output folder."""
    out_root = os.path.realpath(out_dir)
    pairs: List[Tuple[str, str]] = []  # input, output relative to out_dir
    refused: List[Outcome] = []
    for given in inputs:
        absolute = os.path.abspath(given)
        if os.path.isdir(absolute):
            for path in _walk(absolute, out_root):
                pairs.append((path, os.path.relpath(path, absolute)))
        elif os.path.lexists(absolute):
            pairs.append((absolute, os.path.basename(absolute)))
        else:
            refused.append(Outcome(absolute, "", "%s: no such file" % absolute))

    input_files = {os.path.realpath(path) for path, _ in pairs}
    jobs: List[Job] = []
    taken: Dict[str, str] = {}
    for path, relative in pairs:
        fmt = output_format(path, settings)
        stem = os.path.splitext(relative)[0]
        output = os.path.join(os.path.abspath(out_dir), stem + "." + varnel.format_extension(fmt))
        real = os.path.realpath(output)
        error = ""
        if real in input_files:
            error = "%s: the output %s would overwrite an input" % (path, output)
        elif real in taken:
            error = "%s: the output %s was already written for another input" % (path, output)
        elif not _inside(os.path.realpath(os.path.dirname(output)), out_root):
            error = "%s: the output %s lies behind a link out of the output folder" % (path, output)
        elif os.path.lexists(output) and not settings.force:
            error = "%s: already exists; not replaced (--force replaces it)" % output
        if error:
            refused.append(Outcome(path, output, error))
        else:
            taken[real] = path
            jobs.append(Job(path, output))
    return jobs, refused


# --- one task ----------------------------------------------------------------------------

def convert_one(job: Job, settings: Settings) -> Outcome:
    """Converts one file; never raises, so that one bad file stops nothing else."""
    try:
        os.makedirs(os.path.dirname(job.output), exist_ok=True)
        if settings.force and os.path.islink(job.output):
            # Replace the link itself, never the file it points to.
            os.unlink(job.output)
        r = varnel.convert_file(job.input, job.output, settings.source, settings.target,
                                mode=settings.mode, dedris_variant=settings.dedris_variant,
                                format=output_format(job.input, settings), keep_existing=not settings.force)
    except Exception as e:  # every failure is this file's outcome
        message = str(e) or type(e).__name__
        if isinstance(e, OSError) and e.filename:
            message = "%s: %s" % (e.filename, e.strerror or message)
        return Outcome(job.input, job.output, message)
    return Outcome(job.input, job.output, "", r.warnings, r.bytes_read, r.bytes_written,
                   [(u.text, u.count) for u in r.report])


# --- interrupts --------------------------------------------------------------------------

INTERRUPTS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Interrupted(KeyboardInterrupt):
    """SIGTERM or SIGHUP, ending the program as Ctrl-C does."""

    def __init__(self, signum: int) -> None:
        super().__init__(signum)
        self.signum = signum


def _raise_interrupted(signum, _frame) -> None:
    raise Interrupted(signum)


def _end_worker(signum, _frame) -> None:
    """In a worker process: LibreOffice ends, the temporary files and folders of the
    conversions under way are removed, and the process ends as the signal would end it."""
    from varnel import _varnel

    _varnel.abandon_temporaries()
    os._exit(128 + signum)


def install_worker_cleanup() -> int:
    """Run in each worker process of the local cluster (on its main thread, where
    signals are handled); returns the process's id."""
    for s in INTERRUPTS:
        if signal.getsignal(s) is not signal.SIG_IGN:
            signal.signal(s, _end_worker)
    return os.getpid()


def _alive(pid: int) -> bool:
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            return b") Z " not in f.read()  # a zombie has ended
    except OSError:
        return False


def _end_workers(pids: Sequence[int], timeout: float = 60.0) -> None:
    """Sends SIGTERM to the worker processes and waits until they have cleaned up
    and ended."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    deadline = time.monotonic() + timeout
    while any(_alive(pid) for pid in pids) and time.monotonic() < deadline:
        time.sleep(0.05)


# --- progress and summary ------------------------------------------------------------------

class Progress:
    """A bar on the stream when it is a terminal; messages always."""

    def __init__(self, total: int, stream: TextIO) -> None:
        self.total, self.done, self.stream = total, 0, stream
        self.bar = total > 0 and hasattr(stream, "isatty") and stream.isatty()

    def message(self, text: str) -> None:
        if self.bar:
            self.stream.write("\r\x1b[K")
        self.stream.write("%s: %s\n" % (PROG, text))
        self._draw()

    def advance(self) -> None:
        self.done += 1
        self._draw()

    def _draw(self) -> None:
        if self.bar:
            width = 30
            filled = self.done * width // self.total
            self.stream.write("\r[%s%s] %d/%d" % ("#" * filled, " " * (width - filled), self.done, self.total))
        self.stream.flush()

    def finish(self) -> None:
        if self.bar:
            self.stream.write("\n")
            self.stream.flush()


def _megabytes(n: int) -> str:
    return "%.1f MB" % (n / 1e6)


def summary(outcomes: Sequence[Outcome], seconds: float, limit: int = 20) -> str:
    """Files, bytes and speed; what did not convert (pieces of text over all files,
    most frequent first) and how many files failed."""
    ok = [o for o in outcomes if o.ok]
    failed = len(outcomes) - len(ok)
    read = sum(o.bytes_read for o in ok)
    written = sum(o.bytes_written for o in ok)
    rate = ""
    if seconds > 0 and ok:
        rate = " (%.1f files/s, %.2f MB/s read)" % (len(ok) / seconds, read / 1e6 / seconds)
    lines = ["converted %d of %d files in %.1f s: %s read, %s written%s"
             % (len(ok), len(outcomes), seconds, _megabytes(read), _megabytes(written), rate)]
    pieces: Dict[str, List[int]] = {}
    for o in ok:
        for text, count in o.unconverted:
            entry = pieces.setdefault(text, [0, 0])
            entry[0] += count
            entry[1] += 1
    if pieces:
        occurrences = sum(c for c, _ in pieces.values())
        files = sum(1 for o in ok if o.unconverted)
        lines.append("did not convert: %d distinct pieces, %d occurrences, in %d files"
                     % (len(pieces), occurrences, files))
        ranked = sorted(pieces.items(), key=lambda kv: (-kv[1][0], kv[0]))
        for text, (count, in_files) in ranked[:limit]:
            points = " ".join("U+%04X" % ord(c) for c in text)
            lines.append("  %s\t%s\t%d in %d files" % (text, points, count, in_files))
        if len(ranked) > limit:
            lines.append("  ... and %d more" % (len(ranked) - limit))
    if failed:
        lines.append("failed: %d files (listed above)" % failed)
    return "\n".join(lines)


# --- running ---------------------------------------------------------------------------------

def run(jobs: Sequence[Job], settings: Settings, client, progress: Progress) -> List[Outcome]:
    """Submits one task per job to the Dask client and collects every outcome; a task
    whose worker died is that file's failure."""
    from dask.distributed import as_completed

    futures = client.map(convert_one, list(jobs), settings=settings, pure=False)
    owner = {f.key: job for f, job in zip(futures, jobs)}
    outcomes: List[Outcome] = []
    try:
        for future in as_completed(futures):
            job = owner[future.key]
            try:
                outcome = future.result()
            except Exception as e:  # the worker process died or the task was lost
                outcome = Outcome(job.input, job.output, "%s: the conversion did not finish (%s: %s)"
                                  % (job.input, type(e).__name__, e))
            outcomes.append(outcome)
            if not outcome.ok:
                progress.message(outcome.error)
            for w in outcome.warnings:
                progress.message(w)
            progress.advance()
    finally:
        client.cancel([f for f in futures if not f.done()])
    return outcomes


def _run_on_cluster(jobs: Sequence[Job], settings: Settings, args: argparse.Namespace,
                    progress: Progress) -> List[Outcome]:
    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        with Client(args.scheduler) as client:
            return run(jobs, settings, client, progress)
    workers = args.workers or os.cpu_count() or 1
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None, silence_logs=logging.ERROR) as cluster, Client(cluster) as client:
        pids = list(client.run(install_worker_cleanup).values())
        try:
            return run(jobs, settings, client, progress)
        except KeyboardInterrupt:
            # The workers' conversions under way leave nothing behind, whichever
            # process the signal reached.
            _end_workers(pids)
            raise


def _parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(
        prog="python3 -m varnel.batch",
        description="Convert Tibetan documents and folder trees of them on a Dask cluster "
                    "(a local one by default), one task per file.")
    p.add_argument("--from", dest="source", required=True, metavar="ENC",
                   help="source encoding: BZD, TY, FZ, HG, Himalaya or Sambhota (any letter case)")
    p.add_argument("--to", dest="target", required=True, metavar="ENC", help="target encoding")
    p.add_argument("--out-dir", required=True, metavar="DIR",
                   help="output folder; files keep their path relative to the folder given")
    # Option values in any letter case, as encodings are.
    p.add_argument("--mode", default="plain", choices=varnel.MODES, type=str.lower)
    p.add_argument("--dedris-variant", default="Ededris", choices=varnel.DEDRIS_VARIANTS,
                   type=lambda v: {d.lower(): d for d in varnel.DEDRIS_VARIANTS}.get(v.lower(), v))
    p.add_argument("--format", choices=varnel.FORMATS, type=str.lower,
                   help="output format; by default rtf, doc, docx, odt by the input's extension, else utf8 "
                        "(rtf for Sambhota, TMW, TM, Sambhota1, LTibetan and TCRC)")
    p.add_argument("--force", action="store_true", help="replace existing files (never an input)")
    p.add_argument("--scheduler", metavar="ADDRESS",
                   help="a Dask scheduler, e.g. tcp://host:8786; without it a local cluster runs")
    p.add_argument("--workers", type=int, metavar="N",
                   help="worker processes of the local cluster (default: one per core)")
    p.add_argument("inputs", nargs="+", metavar="INPUT", help="files and folders")
    return p


def main(argv: Optional[Sequence[str]] = None, stream: TextIO = sys.stderr) -> int:
    parser = _parser()
    args = parser.parse_args(argv)  # exits with 2 on bad arguments
    try:
        source, target = varnel.encoding_name(args.source), varnel.encoding_name(args.target)
        if source == target:
            raise ValueError("source and target are the same encoding")
    except ValueError as e:
        parser.error(str(e))
    if target in FONT_KEYED and args.format in TEXT_FORMATS:
        parser.error("%s text depends on its fonts, which a plain-text file cannot hold; "
                     "write RTF, DOCX or ODT (--format rtf|docx|odt)" % target)
    if args.workers is not None and (args.workers < 1 or args.scheduler):
        parser.error("--workers takes a positive number and goes without --scheduler")
    settings = Settings(source, target, args.mode, args.dedris_variant, args.format, args.force)

    try:
        os.makedirs(args.out_dir, exist_ok=True)
    except OSError:
        stream.write("%s: %s: cannot create the folder\n" % (PROG, args.out_dir))
        return EXIT_FAILED
    for s in (signal.SIGTERM, signal.SIGHUP):
        if signal.getsignal(s) is not signal.SIG_IGN:
            signal.signal(s, _raise_interrupted)
    started = time.monotonic()
    jobs, refused = plan(args.inputs, args.out_dir, settings)
    progress = Progress(len(jobs) + len(refused), stream)
    for o in refused:
        progress.message(o.error)
        progress.advance()

    outcomes = list(refused)
    try:
        if jobs:
            outcomes += _run_on_cluster(jobs, settings, args, progress)
    except KeyboardInterrupt as e:
        progress.finish()
        stream.write("%s: interrupted; files not yet converted were left out, temporary files were removed\n"
                     % PROG)
        return 128 + getattr(e, "signum", signal.SIGINT)
    except (OSError, TimeoutError) as e:
        progress.finish()
        stream.write("%s: %s: cannot reach the scheduler: %s\n" % (PROG, args.scheduler or "local cluster", e))
        return EXIT_FAILED
    progress.finish()
    stream.write(summary(outcomes, time.monotonic() - started) + "\n")
    stream.flush()
    return EXIT_OK if all(o.ok for o in outcomes) else EXIT_FAILED


if __name__ == "__main__":
    # Run through the package's module, so that the tasks sent to the workers name
    # varnel.batch.convert_one rather than a function of __main__.
    from varnel.batch import main as _main

    sys.exit(_main())
