#!/usr/bin/env python3
"""Summarises bench_presses' CSV output as a Markdown table, a row per kind.

Run: build/dev/bench/bench_presses --benchmark_format=csv | python3 bench/summarize.py
"""
import csv
import sys

rows = list(csv.reader(line for line in sys.stdin if "," in line))
header, data = rows[0], rows[1:]
name, time = header.index("name"), header.index("real_time")
groups = {}
for r in data:
    groups.setdefault(r[name].split("/")[0], []).append((float(r[time]), r[name].split("/min_time")[0]))
print("| presses | n | median (µs) | slowest (µs) | slowest input |")
print("|---|---|---|---|---|")
for kind, values in groups.items():
    values.sort()
    print(f"| {kind} | {len(values)} | {values[len(values) // 2][0]:.1f} | {values[-1][0]:.1f} | `{values[-1][1]}` |")
