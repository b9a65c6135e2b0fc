#!/usr/bin/env python3
"""Writes beta_quantile_reference.inc: exact quantiles of the F distribution,
from mpmath, for the closed-form quantile search's tests.

Each row asks for the F at which one tail (lower P or upper Q) equals a target
given as a double. The tails come from make_beta_reference.row, at 50 digits
and more at the exact inputs (the continued fraction on its fast side, the
power series for the complement where p < 1; see that script), here at an F
that is itself a high-precision number. The root is found in s = ln F by
Newton's method on ln T(s) - ln target with the exact slope
d ln P/ds = x^a y^b / (B(a, b) P) (minus the same over Q for the upper tail),
kept inside a bracket by bisection, until the step is below 1e-32; each
iterate's tails are evaluated afresh, so nothing of double precision enters.

Where the root lies below the smallest subnormal double (4.9e-324) the row
expects 0, and where it lies above DBL_MAX/2 it expects +inf: both decided from
the exact tails at those two bounds. Rows whose root is a subnormal double are
left out (no relative accuracy is possible there).

Each row gives F as the nearest double plus the relative remainder
(F - F_double)/F_double, and the sensitivity |d ln T/d ln F| at the root.

Run: python3 make_beta_quantile_reference.py > beta_quantile_reference.inc
Check: python3 make_beta_quantile_reference.py --check beta_quantile_reference.inc
evaluates mpmath's own betainc (regularised, 60 digits) at the table's roots
F (1 + Frel) where df1 + df2 <= 2000, min df >= 0.1 and the target > 1e-200,
and prints the largest |T/target - 1| (3.8e-31 over 477 roots of the table:
the two doubles of a root hold it to about 1e-32).
"""
import math
import multiprocessing
import random
import sys

import mpmath
from mpmath import mp, mpf, log, exp, fabs, betainc

sys.path.insert(0, __file__.rsplit("/", 1)[0] if "/" in __file__ else ".")
from make_beta_reference import row as tails_row  # noqa: E402

SMALLEST = 5e-324
LARGEST = sys.float_info.max / 2
WORK_DIGITS = 80


def log_tail(df1, df2, s, upper):
    """ln T and |d ln T/ds| at F = e^s, exact to far beyond a double."""
    mp.dps = WORK_DIGITS
    F = exp(s)
    _, _, lnP, lnQ, sP, sQ = tails_row(df1, df2, F)
    mp.dps = WORK_DIGITS
    return (mpf(lnQ), mpf(sQ)) if upper else (mpf(lnP), mpf(sP))


def quantile(df1, df2, target, upper):
    """(kind, F, sensitivity): kind 0 a root in the doubles, -1 below them, +1 above."""
    mp.dps = WORK_DIGITS
    ln_target = log(mpf(target))
    sign = -1 if upper else 1  # ln T rises with s for the lower tail
    lo, hi = log(mpf(SMALLEST)), log(mpf(LARGEST))
    g_lo = sign * (log_tail(df1, df2, lo, upper)[0] - ln_target)
    if g_lo >= 0:
        return -1, mpf(0), mpf(0)
    g_hi = sign * (log_tail(df1, df2, hi, upper)[0] - ln_target)
    if g_hi < 0:
        return 1, mpf(0), mpf(0)
    s = mpf(0)
    for _ in range(400):
        mp.dps = WORK_DIGITS
        lnT, slope = log_tail(df1, df2, s, upper)
        g = sign * (lnT - ln_target)  # increasing in s
        if g > 0:
            hi = s
        else:
            lo = s
        step = g / slope if slope > 0 else mpf(0)
        candidate = s - step
        if not (lo < candidate < hi) or slope == 0:
            candidate = (lo + hi) / 2
        if fabs(candidate - s) < mpf(10) ** -32 or hi - lo < mpf(10) ** -32:
            s = candidate
            break
        s = candidate
    else:
        raise RuntimeError("no convergence at %r" % ((df1, df2, target, upper),))
    _, slope = log_tail(df1, df2, s, upper)
    mp.dps = WORK_DIGITS
    return 0, exp(s), slope


def rows():
    out = []

    def add(regime, df1, df2, target, upper=False):
        out.append((regime, float(df1), float(df2), float(target), bool(upper)))

    for d1 in (1, 2, 5, 10, 30, 100):
        for d2 in (1, 2, 5, 10, 30, 100):
            for target in (0.01, 0.1, 0.5, 0.9, 0.99):
                add("ordinary", d1, d2, target)
    for d1 in (0.5, 1.5, 2.7, 7.3, 15.5, 55.5):
        for d2 in (0.7, 3.3, 9.9, 27.5):
            for target in (0.003, 0.05, 0.3, 0.75):
                add("non-integer", d1, d2, target)
    for d1, d2 in ((1e3, 1e3), (1e4, 1e3), (2e3, 5e4), (1e5, 1e5), (1e6, 100), (100, 1e6), (1e6, 1e6),
                   (1e7, 3e6), (1e8, 1e8), (1e10, 1e10), (1e10, 1), (1, 1e10), (1e10, 50), (4.6, 27.5)):
        for target in (1e-100, 1e-10, 1e-3, 0.05, 0.5, 0.95, 1 - 1e-6):
            add("large-df", d1, d2, target)
    for d2 in (1e-3, 0.01, 0.1, 0.5):
        for d1 in (1, 10, 1e3, 1e6):
            for target in (1e-5, 0.1, 0.5, 0.9):
                add("small-df2", d1, d2, target)
    for d1 in (1, 2, 10, 100, 1000):
        for d2 in (1, 3, 10, 100, 1e5):
            for target in (1e-300, 1e-100, 1e-20, 1e-5):
                add("extreme-tail", d1, d2, target, False)
                add("extreme-tail", d1, d2, target, True)
    for small in (1e-300, 1e-50, 1e-10, 1e-3):
        for other in (1e-300, 1e-3, 1, 100, 1e10):
            for target in (1e-300, 1e-10, 0.3):
                for upper in (False, True):
                    add("tiny-df", small, other, target, upper)
                    if other != small:
                        add("tiny-df", other, small, target, upper)
    for d1, d2 in ((1, 1), (2, 7), (5, 2), (10, 30), (30, 10), (100, 100), (3.3, 0.7), (1e4, 1e4), (1e6, 20)):
        for target in (1e-8, 1e-3, 0.05, 0.5, 0.8):
            add("upper", d1, d2, target, True)
    # A random spread over the whole range, drawn as the property tests draw:
    # df log-uniform over 1e-300..1e10 for half the rows and 1e-3..1e10 for
    # the rest, targets log-uniform over 1e-300..1/2 on either side.
    rng = random.Random(20261221)
    for i in range(300):
        lo = math.log(1e-300) if i % 2 == 0 else math.log(1e-3)
        d1 = math.exp(rng.uniform(lo, math.log(1e10)))
        d2 = math.exp(rng.uniform(lo, math.log(1e10)))
        target = math.exp(rng.uniform(math.log(1e-300), math.log(0.5)))
        add("random", d1, d2, target, rng.random() < 0.5)
    return out


def solve(r):
    regime, df1, df2, target, upper = r
    kind, F, slope = quantile(df1, df2, target, upper)
    if kind != 0:
        return regime, df1, df2, target, upper, kind, 0.0, 0.0, 0.0
    if F < mpf(sys.float_info.min):
        return None
    hi = float(F)
    rel = float((F - mpf(hi)) / mpf(hi))
    return regime, df1, df2, target, upper, 0, hi, rel, float(slope)


def check(path):
    """The table's roots against mpmath's betainc, where it is quick and sure."""
    import re
    mp.dps = 60
    worst, checked = mpf(0), 0
    for line in open(path):
        m = re.match(r'\s*\{"([\w-]+)", (.*)\}', line)
        if not m:
            continue
        f = [x.strip() for x in m.group(2).split(",")]
        df1, df2, target, upper, kind = float(f[0]), float(f[1]), float(f[2]), f[3] == "true", int(f[4])
        if kind != 0 or df1 + df2 > 2000 or min(df1, df2) < 0.1 or target <= 1e-200:
            continue
        F = mpf(float(f[5])) * (1 + mpf(float(f[6])))
        a, b = mpf(df1) / 2, mpf(df2) / 2
        t = a * F / b
        T = betainc(b, a, 0, 1 / (1 + t), regularized=True) if upper else betainc(a, b, 0, t / (1 + t),
                                                                                  regularized=True)
        worst = max(worst, fabs(T / mpf(target) - 1))
        checked += 1
    print("%d roots checked against betainc: largest |T/target - 1| = %s" % (checked, mpmath.nstr(worst, 3)))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    with multiprocessing.Pool() as pool:
        results = pool.map(solve, rows(), chunksize=1)
    print("// Generated by make_beta_quantile_reference.py (mpmath %s); do not edit." % mpmath.__version__)
    print("// {regime, df1, df2, target, upper, kind, F, Frel, sensitivity}: kind 0 a root F (the nearest")
    print("// double, plus Frel = (F_exact - F)/F), -1 a root below 4.9e-324, +1 a root above DBL_MAX/2.")
    print("#define BETA_QUANTILE_REFERENCE_ROWS \\")
    lines = []
    for res in results:
        if res is None:
            continue
        regime, df1, df2, target, upper, kind, F, rel, slope = res
        vals = [repr(df1), repr(df2), repr(target), "true" if upper else "false", str(kind), repr(F), repr(rel),
                repr(slope)]
        lines.append('  {"%s", %s}' % (regime, ", ".join(vals)))
    print(", \\\n".join(lines))


if __name__ == "__main__":
    main()
