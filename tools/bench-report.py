#!/usr/bin/env python3
"""States every benchmark case in xfade `fade` frames measured in the same run.

Runs each given benchmark binary (extra arguments after `--` go to every binary) with JSON
output, or reads JSON files it was handed, and prints each case's CPU time per frame and its
cost as a multiple of that run's BM_XfadeFade. With --benchmark_repetitions the medians are
used. Example:
  tools/bench-report.py build/bench/cuboids_bench build/bench/marbles_bench
  tools/bench-report.py build/bench/cuboids_bench -- --benchmark_filter='Xfade|DenseGrid'
"""
import json
import subprocess
import sys

YARDSTICK = "BM_XfadeFade"
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(source, extra):
    if source.endswith(".json"):
        with open(source) as handle:
            return json.load(handle)
    command = [source, "--benchmark_format=json"] + extra
    # The yardstick always runs, whatever filter was given.
    for index, arg in enumerate(command):
        if arg.startswith("--benchmark_filter="):
            command[index] = "--benchmark_filter=(%s)|Xfade" % arg.split("=", 1)[1]
    output = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(output)


def cases(report):
    """(name, CPU ms per frame) of every case, medians when repetitions were asked for."""
    runs = report["benchmarks"]
    repeated = any(run.get("run_type") == "aggregate" for run in runs)
    for run in runs:
        if repeated and run.get("aggregate_name") != "median":
            continue
        if run.get("error_occurred"):
            continue
        name = run["run_name"]
        yield name, run["cpu_time"] * TO_MS[run.get("time_unit", "ns")]


def main(argv):
    if "--" in argv:
        split = argv.index("--")
        sources, extra = argv[:split], argv[split + 1:]
    else:
        sources, extra = argv, []
    if not sources:
        sys.exit(__doc__)
    for source in sources:
        measured = list(cases(load(source, extra)))
        fade = [ms for name, ms in measured if name.startswith(YARDSTICK)]
        if not fade:
            sys.exit("%s: no %s case in the run" % (source, YARDSTICK))
        width = max(len(name) for name, _ in measured)
        print("%s (xfade fade: %.2f ms CPU per 1080p frame)" % (source, fade[0]))
        print("%-*s %10s %12s" % (width, "case", "CPU ms", "xfade frames"))
        for name, ms in measured:
            print("%-*s %10.2f %12.2f" % (width, name, ms, ms / fade[0]))
        print()


if __name__ == "__main__":
    main(sys.argv[1:])
