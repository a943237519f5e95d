#!/usr/bin/env python3
"""Throughput of `python3 -m varnel.batch` on a local Dask cluster against varnel-convert.

    PYTHONPATH=build/python python3 bench/bench_python_batch.py [--build build] [--workers 2]
        [--small 1000] [--large 100] [--large-mb 1]

Makes a set of small files (a few KB) and one of large files from the corpus (Unicode
Tibetan, UTF-8), converts each set to BZD and prints files/s and MB/s (of input) for:
  batch       the whole command, local cluster start included
  batch-run   the conversion only, on a cluster that is already up
  cli         one `varnel-convert --out-dir` process
  cli x N     N `varnel-convert --out-dir` processes, each on its share of the files
"""

import argparse
import io
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent


def make_files(folder: Path, count: int, size: int, corpus: str) -> int:
    folder.mkdir(parents=True)
    total = 0
    step = max(1, len(corpus) // 97)
    for i in range(count):
        start = (i * step) % len(corpus)
        text = (corpus[start:] + corpus)[:size // 3]  # about three UTF-8 bytes a character
        data = text.rstrip("\n").encode("utf-8")
        (folder / ("%05d.txt" % i)).write_bytes(data)
        total += len(data)
    return total


def report(label: str, files: int, size: int, seconds: float) -> None:
    print("  %-12s %6.1f s  %8.1f files/s  %6.2f MB/s" % (label, seconds, files / seconds, size / 1e6 / seconds))


def timed(command, **kwargs) -> float:
    started = time.monotonic()
    subprocess.run(command, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
    return time.monotonic() - started


def main() -> None:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=str(REPO / "build"))
    p.add_argument("--shared", default=os.environ.get("VARNEL_SHARED_DIR", str(REPO.parent / "shared")))
    p.add_argument("--workers", type=int, default=2)
    p.add_argument("--small", type=int, default=1000)
    p.add_argument("--small-kb", type=float, default=4)
    p.add_argument("--large", type=int, default=100)
    p.add_argument("--large-mb", type=float, default=1)
    args = p.parse_args()

    build = Path(args.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import varnel
    from varnel import batch
    from dask.distributed import Client, LocalCluster
    import logging

    cli = build / "src" / "varnel-convert"
    env = dict(os.environ, PYTHONPATH=str(build / "python") + os.pathsep + os.environ.get("PYTHONPATH", ""))
    corpus = "\n".join(Path(f).read_text(encoding="utf-8")
                       for f in sorted(Path(args.shared, "corpus").glob("kangyur-*.txt")))
    print("varnel %s, %d workers, %d cores" % (varnel.__version__, args.workers, os.cpu_count()))

    # The module in threads: the conversions release the GIL.
    from concurrent.futures import ThreadPoolExecutor
    pieces = [corpus[i * 200000:(i + 1) * 200000] for i in range(4)]
    for threads in (1, args.workers):
        started = time.monotonic()
        with ThreadPoolExecutor(threads) as pool:
            list(pool.map(lambda t: varnel.convert(t, "Himalaya", "BZD"), pieces))
        size = sum(len(t.encode("utf-8")) for t in pieces)
        print("varnel.convert in %d thread(s): %.2f MB/s" % (threads, size / 1e6 / (time.monotonic() - started)))

    with tempfile.TemporaryDirectory(prefix="varnel-bench-") as tmp:
        tmp = Path(tmp)
        sets = [("small", args.small, int(args.small_kb * 1024)), ("large", args.large, int(args.large_mb * 1e6))]
        with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                          dashboard_address=None, silence_logs=logging.ERROR) as cluster, Client(cluster) as client:
            for name, count, size in sets:
                folder = tmp / name
                total = make_files(folder, count, size, corpus)
                files = sorted(str(f) for f in folder.iterdir())
                print("%d %s files, %.1f MB of Unicode Tibetan -> BZD text" % (count, name, total / 1e6))

                seconds = timed([sys.executable, "-m", "varnel.batch", "--from", "Himalaya", "--to", "BZD",
                                 "--workers", str(args.workers), "--out-dir", str(tmp / "out-batch" / name),
                                 str(folder)], env=env)
                report("batch", count, total, seconds)

                settings = batch.Settings("Himalaya", "BZD")
                jobs, refused = batch.plan([str(folder)], str(tmp / "out-run" / name), settings)
                started = time.monotonic()
                outcomes = batch.run(jobs, settings, client, batch.Progress(len(jobs), io.StringIO()))
                report("batch-run", count, total, time.monotonic() - started)
                assert not refused and all(o.ok for o in outcomes)

                base = [str(cli), "--from", "Himalaya", "--to", "BZD", "--out-dir"]
                report("cli", count, total, timed(base + [str(tmp / "out-cli" / name)] + files))
                started = time.monotonic()
                shares = [files[i::args.workers] for i in range(args.workers)]
                procs = [subprocess.Popen(base + [str(tmp / ("out-cli-%d" % i) / name)] + share,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                         for i, share in enumerate(shares)]
                for proc in procs:
                    proc.wait()
                report("cli x %d" % args.workers, count, total, time.monotonic() - started)


if __name__ == "__main__":
    main()
