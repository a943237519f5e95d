#!/usr/bin/env bash
# Runs the Python module's tests against a build tree: run.sh [BUILD] [pytest options].
# The interpreter is the first of the build's own, python3 and /usr/bin/python3 that
# has the build's Python version and can import pytest and dask.distributed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd) || exit 1
shift || true
if [ ! -d "$build/python/varnel" ]; then
  echo "run.sh: $build/python/varnel not found (configure with -DVARNEL_BUILD_PYTHON=ON)" >&2
  exit 1
fi
built=$(sed -n 's/^_\{0,1\}Python3_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$("$built" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
python=""
for candidate in "$built" python3 /usr/bin/python3; do
  command -v "$candidate" >/dev/null || continue
  if "$candidate" -c "import sys, pytest, dask.distributed; assert '%d.%d' % sys.version_info[:2] == '$version'" 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "run.sh: no Python $version with pytest and dask.distributed (install python3-pytest python3-distributed)" >&2
  exit 1
fi
export PYTHONPATH="$build/python${PYTHONPATH:+:$PYTHONPATH}"
export VARNEL_BUILD_DIR="$build"
export LANG=C.UTF-8
cd "$here"
"$python" -m pytest -q -p no:cacheprovider "${@:-.}"
status=$?
# 5 is pytest's "no tests collected": a failure here, since there always are tests.
if [ $status -eq 5 ]; then echo "run.sh: no tests were collected" >&2; fi
exit $status
