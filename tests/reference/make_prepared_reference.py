#!/usr/bin/env python3
"""Writes prepared_reference.inc: the far tails of the F distribution, where
PreparedFDistribution's tables end and its closed forms take over, from mpmath
at 60 digits (the tails and quantiles of make_f_reference.py).

For each pair of degrees of freedom: F at the tails 1e-300 (a table's far end
unless a cut-off comes first), 1e-200, 1e-100 and 1e-30 on both sides; F just
inside and beyond each cut-off knee -+ (ln(a+b) + 39.2), where H is linear and
the tail is closed-form, and far beyond it; every F a double, taken exactly,
within the doubles' range and with its smaller tail at least 1e-300. Then the
quantiles of the same far targets.

Then two tables of the body. The medians of every pair of the spread of 144
(df1 and df2 from 0.01 to 1e10): the double nearest each median (the
quantile of make_beta_quantile_reference.py at 1/2: Newton's method in ln F
on the exact tails of make_beta_reference.py), with both tails and their
sensitivities there, from which the tests take the tails at FDistribution's
own median (a few ulps away at most) to first order; the tables split at
that median. And the complements of the closed forms: at
pairs with a df of 1e-4 to 1e-3, F beyond a cut-off where the closed-form
tail lies between 63/64 and 255/256, so that the smaller tail (1/256 to
1/64) is its complement.

Run: python3 make_prepared_reference.py > prepared_reference.inc
"""
import math
import sys
from multiprocessing import Pool

from mpmath import mp, mpf

sys.path.insert(0, __file__.rsplit("/", 1)[0] if "/" in __file__ else ".")
from make_beta_quantile_reference import quantile as exact_quantile  # noqa: E402
from make_f_reference import tails, sensitivity, quantile, d  # noqa: E402

mp.dps = 60

PAIRS = [
    (0.01, 0.01), (0.01, 5), (5, 0.01), (0.01, 1e10), (1e10, 0.01), (1000, 0.01), (0.01, 1000),
    (0.5, 8), (1, 1), (2, 10), (5, 10), (30, 30), (10, 10), (100, 1e4), (1e4, 1e4), (1e6, 1e6),
    (2, 1e8), (1e10, 1e10),
]
FAR_TARGETS = [1e-300, 1e-200, 1e-100, 1e-30]
# Chosen beside the generated points: a far lower tail of (30, 30).
EXTRA = [(30, 30, 2.25e-17)]  # (df1, df2, F), one of PAIRS


def cut_offs(df1, df2):
    a, b = df1 / 2, df2 / 2
    knee = math.log(b) - math.log(a)
    beyond = max(math.log(a + b) + 39.2, 0.0)
    return knee - beyond, knee + beyond


# The spread of the tests and the benchmark: every pair of these.
SPREAD = [0.01, 0.1, 0.5, 1, 2, 5, 10, 30, 100, 1e3, 1e6, 1e10]
# Pairs whose closed-form tails beyond a cut-off reach 63/64 to 255/256.
COMPLEMENT_PAIRS = [(1e-4, 5), (5, 1e-4), (3e-4, 1e8), (1e8, 3e-4), (1e-3, 30), (1e-4, 1e-4)]


def row(df1, df2, F, P, Q):
    return "  {%s, %s, %s, %s, %s, %s, %s}, \\" % (
        d(df1), d(df2), d(F), d(P), d(Q), d(sensitivity(df1, df2, F, P)), d(sensitivity(df1, df2, F, Q)))


def median_row(pair):
    """The row at the double nearest the median, or None beyond the doubles."""
    df1, df2 = pair
    with mp.workdps(60):  # the quantile works at its own precision
        kind, M, _ = exact_quantile(df1, df2, 0.5, False)
    if kind != 0 or not mpf("1e-300") < M < mpf("8.9e307"):
        return None
    F = float(M)
    P, Q = tails(df1, df2, F)
    return row(df1, df2, F, P, Q)


def complement_rows(pair):
    """F beyond a cut-off where the larger tail lies in (63/64, 255/256]:
    up to 8 of them a side, spread over that stretch. Only the side of a df
    of 1e-3 or less is flat enough (on the other the tails fall far below
    the doubles, slowly computed)."""
    df1, df2 = pair
    low, high = cut_offs(df1, df2)
    rows = []
    for side, start, step in (("lower", low - 1, -1.0), ("upper", high + 1, 1.0)):
        if (df1 if side == "lower" else df2) > 1e-3:
            continue
        found = []
        x = start
        while -744 < x < 709:
            F = math.exp(x)
            P, Q = tails(df1, df2, F)
            large = P if side == "lower" else Q
            if mpf(63) / 64 < large <= mpf(255) / 256:
                found.append(row(df1, df2, F, P, Q))
            x += step
        stride = max(1, len(found) // 8)
        rows += found[::stride][:8]
    return rows


def pair_rows(pair):
    """The tail rows and the quantile rows of one pair."""
    df1, df2 = pair
    quantiles, xs = [], set()
    for t in FAR_TARGETS:
        for upper in (False, True):
            F = quantile(df1, df2, t, upper_target=upper)
            if mpf("1e-300") < F < mpf("8.9e307"):
                quantiles.append("  {%s, %s, %s, %d, %s}, \\" % (d(df1), d(df2), d(t), int(upper), d(F)))
                xs.add(float(F))
    low, high = cut_offs(df1, df2)
    for x in (low + 0.5, low - 0.5, low - 10, low - 100, high - 0.5, high + 0.5, high + 10, high + 100):
        if -744 < x < 709:
            xs.add(math.exp(x))
    xs |= {F for a, b, F in EXTRA if (a, b) == pair}
    tails_rows = []
    for F in sorted(xs):
        P, Q = tails(df1, df2, F)
        if min(P, Q) >= mpf("1e-300"):
            tails_rows.append("  {%s, %s, %s, %s, %s, %s, %s}, \\" % (
                d(df1), d(df2), d(F), d(P), d(Q), d(sensitivity(df1, df2, F, P)), d(sensitivity(df1, df2, F, Q))))
    return tails_rows, quantiles


def main():
    with Pool() as pool:
        results = pool.map(pair_rows, PAIRS)
    print("// Generated by make_prepared_reference.py (mpmath, 60 digits); do not edit.")
    print("// {df1, df2, F, P(X <= F), P(X > F), |d ln P / d ln F|, |d ln Q / d ln F|}")
    print("#define PREPARED_REFERENCE_FAR_TAIL \\")
    for tails_rows, _ in results:
        for r in tails_rows:
            print(r)
    print()
    print("// {df1, df2, target, 1 for an upper target, F}")
    print("#define PREPARED_REFERENCE_FAR_QUANTILE \\")
    for _, quantile_rows in results:
        for r in quantile_rows:
            print(r)
    print()
    with Pool() as pool:
        medians = pool.map(median_row, [(a, b) for a in SPREAD for b in SPREAD])
        complements = pool.map(complement_rows, COMPLEMENT_PAIRS)
    print("// The double nearest each median of the spread, as the far-tail rows.")
    print("#define PREPARED_REFERENCE_MEDIAN \\")
    for r in medians:
        if r is not None:
            print(r)
    print()
    print("// Beyond a cut-off, the larger tail between 63/64 and 255/256; as the far-tail rows.")
    print("#define PREPARED_REFERENCE_COMPLEMENT \\")
    for rows in complements:
        for r in rows:
            print(r)
    print()


if __name__ == "__main__":
    main()
