#!/bin/sh
# zcommons fuzzy against fzf --filter on the same generated paths, as users
# run them: whole processes reading a file on standard input, output thrown
# away. For each input size and query the two run in turn (A B A B ...), and
# the medians of wall and CPU time are printed with their ratio. The match
# counts must be equal, or the comparison is void.
#
# Usage: bench/tools/fuzzy-vs-fzf.sh [ZCOMMONS [RUNS]]
#   ZCOMMONS  the tool to time (default: build/bin/zcommons)
#   RUNS      pairs of runs for each query (default: 11)
set -eu

tool=${1:-build/bin/zcommons}
runs=${2:-11}
queries="main scrpt src/cache kdrv wdgtio plgnmgr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v fzf >/dev/null || { echo "fzf is not installed" >&2; exit 1; }
[ -x "$tool" ] || { echo "no tool at $tool" >&2; exit 1; }

python3 - "$work" "$tool" "$runs" $queries <<'EOF'
import os
import random
import resource
import statistics
import subprocess
import sys
import time

work, tool, runs, queries = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def paths(count):
    """count file paths shaped like a source tree, the same for the same count."""
    rng = random.Random(20240517)
    dirs = ["src", "lib", "include", "tests", "docs", "tools", "kernel", "drivers", "net", "fs", "core",
            "util", "plugins", "widgets", "io", "text", "data", "build", "third_party", "scripts"]
    stems = ["main", "config", "parser", "buffer", "network", "socket", "string", "format", "reader",
             "writer", "watcher", "process", "thread", "cache", "shared", "memory", "signal", "handler",
             "manager", "index"]
    exts = [".c", ".cpp", ".h", ".py", ".txt", ".md", ".json", ".rs", ".go", ".js"]
    for _ in range(count):
        parts = [rng.choice(dirs) + (str(rng.randint(0, 99)) if rng.random() < 0.3 else "")
                 for _ in range(rng.randint(1, 6))]
        name = rng.choice(stems) + ("_" + rng.choice(stems) if rng.random() < 0.5 else "") + rng.choice(exts)
        yield "/".join(parts + [name])

def run(argv, input_path, output):
    """Wall and CPU seconds of one whole process."""
    with open(input_path, "rb") as stdin:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        subprocess.run(argv, stdin=stdin, stdout=output, check=False)
        wall = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu

def count(argv, input_path):
    with open(input_path, "rb") as stdin:
        return subprocess.run(argv, stdin=stdin, capture_output=True, check=False).stdout.count(b"\n")

print(f"{'lines':>8} {'query':<10} {'matches':>8} {'wall A':>8} {'wall B':>8} {'A/B':>6} "
      f"{'cpu A':>8} {'cpu B':>8} {'A/B':>6}   (A: zcommons fuzzy, B: fzf --filter; medians of {runs})")
for size in (100_000, 1_000_000):
    input_path = os.path.join(work, f"paths{size}")
    with open(input_path, "w") as f:
        f.write("\n".join(paths(size)) + "\n")
    for query in queries:
        a = [tool, "fuzzy", query]
        b = ["fzf", "--filter", query]
        matches = count(a, input_path)
        if matches != count(b, input_path):
            sys.exit(f"different match counts for {query!r} on {size} lines")
        with open(os.devnull, "wb") as null:
            run(a, input_path, null)
            run(b, input_path, null)
            times = [(run(a, input_path, null), run(b, input_path, null)) for _ in range(runs)]
        wall_a = statistics.median(t[0][0] for t in times)
        wall_b = statistics.median(t[1][0] for t in times)
        cpu_a = statistics.median(t[0][1] for t in times)
        cpu_b = statistics.median(t[1][1] for t in times)
        print(f"{size:>8} {query:<10} {matches:>8} {wall_a:8.3f} {wall_b:8.3f} {wall_a / wall_b:6.2f} "
              f"{cpu_a:8.3f} {cpu_b:8.3f} {cpu_a / cpu_b:6.2f}")
EOF
