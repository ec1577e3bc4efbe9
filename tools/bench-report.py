#!/usr/bin/env python3
"""States every benchmark case in xfade `fade` frames measured around it in the same run.

For each benchmark binary given, the yardstick (FFmpeg's xfade `fade` on one 1080p frame,
BM_XfadeFade) is sampled several times before the first family of cases, between every two
families and after the last one. Each case is stated against the median of the samples taken
just before and just after its family, with their spread ((largest - smallest) / median); a
spread above the trust limit marks the ratio as not to be trusted (the machine was busy).

  tools/bench-report.py build/bench/cuboids_bench build/bench/marbles_bench
  tools/bench-report.py build/bench/cuboids_bench -- --benchmark_filter='DenseGrid|Bands'
  tools/bench-report.py --samples 5 --trust 0.15 build/bench/marbles_bench

Arguments after `--` go to every run of the binaries (a filter chooses the cases; the yardstick
always runs). A JSON file of an earlier run is reported against its own BM_XfadeFade.
"""
import argparse
import json
import re
import statistics
import subprocess
import sys

YARDSTICK = "BM_XfadeFade"
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(binary, extra, pattern, repetitions=1):
    command = [binary, "--benchmark_format=json", "--benchmark_filter=%s" % pattern]
    command += [arg for arg in extra if not arg.startswith("--benchmark_filter=")]
    if repetitions > 1:
        command += ["--benchmark_repetitions=%d" % repetitions,
                    "--benchmark_report_aggregates_only=false"]
    output = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(output)["benchmarks"]


def cpu_ms(entry):
    return entry["cpu_time"] * TO_MS[entry.get("time_unit", "ns")]


def iterations(entries):
    """Every single run (no aggregates), as (name, CPU ms)."""
    for entry in entries:
        if entry.get("run_type") == "aggregate" or entry.get("error_occurred"):
            continue
        yield entry["run_name"], cpu_ms(entry)


def families(binary, extra):
    """The case families the filter selects, in the binary's order, yardstick left out, each
    with the names of its cases."""
    chosen = [arg.split("=", 1)[1] for arg in extra if arg.startswith("--benchmark_filter=")]
    command = [binary, "--benchmark_list_tests"]
    if chosen:
        command.append("--benchmark_filter=%s" % chosen[-1])
    names = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    seen = {}
    for name in names:
        family = name.split("/", 1)[0]
        if not family.startswith("BM_Xfade"):
            seen.setdefault(family, []).append(name)
    return seen.items()


def escape(name):
    """The name as a regular expression of the benchmarks' own kind (POSIX extended), which
    refuses the escapes Python's re.escape puts before '-' or ' '."""
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", name)


def spread(samples):
    middle = statistics.median(samples)
    return middle, (max(samples) - min(samples)) / middle if middle > 0 else float("inf")


def report_interleaved(binary, extra, samples, trust):
    yardstick = "^%s(/|$)" % YARDSTICK
    taken = [[ms for _, ms in iterations(run(binary, extra, yardstick, samples))]]
    measured = []
    for family, names in families(binary, extra):
        exact = "^(%s)$" % "|".join(escape(name) for name in names)
        cases = list(iterations(run(binary, extra, exact)))
        taken.append([ms for _, ms in iterations(run(binary, extra, yardstick, samples))])
        measured.append((family, cases, taken[-2] + taken[-1]))
    everything = [ms for group in taken for ms in group]
    middle, wide = spread(everything)
    print("%s: xfade fade %.2f ms CPU per 1080p frame (median of %d samples in %d groups, "
          "spread %.0f%%)" % (binary, middle, len(everything), len(taken), 100 * wide))
    width = max([len(name) for _, cases, _ in measured for name, _ in cases] + [4])
    print("%-*s %9s %8s %8s %7s" % (width, "case", "CPU ms", "xfade", "fades", "spread"))
    for family, cases, around in measured:
        fade, wide = spread(around)
        note = "" if wide <= trust else "  not to be trusted: the yardstick moved %.0f%%" % (100 * wide)
        for name, ms in cases:
            print("%-*s %9.2f %8.2f %8.2f %6.0f%%%s" % (width, name, ms, fade, ms / fade,
                                                      100 * wide, note))
    print()


def report_file(path):
    with open(path) as handle:
        entries = json.load(handle)["benchmarks"]
    measured = list(iterations(entries))
    fades = [ms for name, ms in measured if name.startswith(YARDSTICK)]
    if not fades:
        sys.exit("%s: no %s case in the run" % (path, YARDSTICK))
    fade, wide = spread(fades)
    print("%s (xfade fade: %.2f ms CPU per 1080p frame, %d samples, spread %.0f%%)"
          % (path, fade, len(fades), 100 * wide))
    width = max(len(name) for name, _ in measured)
    for name, ms in measured:
        print("%-*s %10.2f %12.2f" % (width, name, ms, ms / fade))
    print()


def main(argv):
    extra = []
    if "--" in argv:
        split = argv.index("--")
        argv, extra = argv[:split], argv[split + 1:]
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--samples", type=int, default=3,
                        help="yardstick samples before, between and after the families")
    parser.add_argument("--trust", type=float, default=0.2,
                        help="largest spread of the samples around a family still trusted")
    parser.add_argument("sources", nargs="+", help="benchmark binaries or JSON files")
    options = parser.parse_args(argv)
    for source in options.sources:
        if source.endswith(".json"):
            report_file(source)
        else:
            report_interleaved(source, extra, max(1, options.samples), options.trust)


if __name__ == "__main__":
    main(sys.argv[1:])
