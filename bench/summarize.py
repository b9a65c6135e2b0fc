#!/usr/bin/env python3
"""Summarises a bench's CSV output as Markdown tables: for each call with a
Boost.Math counterpart ("boost_" + its name) the median and slowest time beside
Boost's on the same inputs, with their ratios; then the calls without one.
Times are in µs whatever unit a benchmark reports in; a benchmark run several
times (--benchmark_repetitions=N) counts at its best run, and the aggregate
rows (mean, median, stddev, cv) are left out.

Run: build/dev/bench/bench_presses --benchmark_format=csv | python3 bench/summarize.py
     build/dev/bench/bench_noncentral --benchmark_format=csv | python3 bench/summarize.py
"""
import csv
import re
import sys

rows = list(csv.reader(line for line in sys.stdin if "," in line))
header, data = rows[0], rows[1:]
name, time, unit = header.index("name"), header.index("real_time"), header.index("time_unit")
to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
best = {}
for r in data:
    if re.search(r"_(mean|median|stddev|cv)$", r[name]):
        continue
    label = r[name].split("/min_time")[0]
    t = float(r[time]) * to_us[r[unit]]
    best[label] = min(t, best.get(label, t))
groups = {}
for label, t in best.items():
    groups.setdefault(label.split("/")[0], []).append((t, label))
for values in groups.values():
    values.sort()


def median(kind):
    v = groups[kind]
    return v[len(v) // 2][0]


paired = [k for k in groups if not k.startswith("boost_") and "boost_" + k in groups]
alone = [k for k in groups if not k.startswith("boost_") and "boost_" + k not in groups]
print("| call | n | median (µs) | Boost median (µs) | ratio | slowest (µs) | Boost slowest (µs) | ratio | slowest input |")
print("|---|---|---|---|---|---|---|---|---|")
for kind in paired:
    ours, boost = groups[kind], groups["boost_" + kind]
    print(f"| {kind} | {len(ours)} | {median(kind):.1f} | {median('boost_' + kind):.1f} | "
          f"{median(kind) / median('boost_' + kind):.1f} | {ours[-1][0]:.1f} | {boost[-1][0]:.1f} | "
          f"{ours[-1][0] / boost[-1][0]:.2f} | `{ours[-1][1]}` |")
if alone:
    print()
    print("| call | n | median (µs) | slowest (µs) | slowest input |")
    print("|---|---|---|---|---|")
    for kind in alone:
        v = groups[kind]
        print(f"| {kind} | {len(v)} | {median(kind):.1f} | {v[-1][0]:.1f} | `{v[-1][1]}` |")
