#!/usr/bin/env python3
"""Writes boost_errors.inc: the values at which Boost.Math's fisher_f (default
policy) is off by more than 1e-11 relative on the common-region sweep
(test_common_region.cpp), each with the exact value from mpmath, so that the
sweep holds the library to the exact value there and fails only where the
library is the one that is wrong. The presses' grid (test_press_grid.cpp)
looks its exact values up here as well: the median of (10, 10) and the upper
quantiles of (2, 2) at 1e-6 and 1e-7 are among the rows.

INPUTS lists what the whole sweep (FDIST_SWEEP_FULL=1) found Boost and the
library to disagree on, with Boost's value as it gave it: a quantile
("quantile" of p, "upperQuantile" of q) or a tail ("cdf", "upperTail") at the
library's root F. The exact values come from the reference scripts beside
this one: a tail from make_beta_reference.row (50 digits and more, the
continued fraction on its fast side and the series for the complement, checked
there against mpmath's own betainc), a quantile from
make_beta_quantile_reference.quantile (Newton's method in ln F on those tails
at 80 digits); where the pair has a closed form (F(1, 1), a df of 2, the
median of equal df) the value is checked against it to 1e-30. A row is written only where Boost is off by more than 1e-11
relative of the exact value: anything else in INPUTS would be the library's
error, and is printed to stderr instead, with the script failing.

Run: python3 make_boost_errors.py > boost_errors.inc
Collect INPUTS from a sweep's output (its "disagreement:" lines):
python3 make_boost_errors.py --from-sweep sweep.log
"""
import math
import re
import sys

from mpmath import mp, mpf

sys.path.insert(0, __file__.rsplit("/", 1)[0] if "/" in __file__ else ".")
from make_beta_quantile_reference import quantile  # noqa: E402
from make_beta_reference import row as tails_row  # noqa: E402

TOLERANCE = 1e-11
NAN = float("nan")

# (what, df1, df2, x, Boost's value), from FDIST_SWEEP_FULL=1 over every
# pair and the whole grid of p; NAN where Boost raised an exception.
INPUTS = [
    ("cdf", 1, 1, 4.0528473456935092e+19, 1),
    ("quantile", 4.5, 4.5, 0.5, 0.99999999970606424),
    ("quantile", 1, 4, 1e-10, NAN),  # raises: ibeta root finding exceeded 200 iterations
    ("quantile", 1, 6, 1e-10, NAN),  # raises: ibeta root finding exceeded 200 iterations
    ("quantile", 10, 10, 0.5, NAN),  # raises: newton_raphson_iterate finds no root
    ("upperQuantile", 2, 2, 1e-10, 9999999171.5963593),
    ("upperQuantile", 2, 2, 1.0000000000000001e-09, 1000000027.2819322),
    ("upperQuantile", 2, 2, 1e-08, 99999998.497524068),
    ("upperQuantile", 2, 2, 9.9999999999999995e-08, 9999999.0052635577),
    ("upperQuantile", 2, 2, 9.9999999999999995e-07, 999998.99997124437),
    ("upperQuantile", 4.5, 4.5, 0.5, 0.99999999970606424),
    ("upperQuantile", 10, 10, 0.5, NAN),  # raises: newton_raphson_iterate finds no root
    ("upperQuantile", 4, 1, 1e-10, NAN),  # raises: ibeta root finding exceeded 200 iterations
    ("upperQuantile", 6, 1, 1e-10, NAN),  # raises: ibeta root finding exceeded 200 iterations
    ("upperTail", 1, 1, 2.4674011002723403e-20, 1),
]


def exact(what, df1, df2, x):
    if what in ("quantile", "upperQuantile"):
        kind, F, _ = quantile(df1, df2, x, what == "upperQuantile")
        assert kind == 0, (what, df1, df2, x)
        return F
    P, Q, _, _, _, _ = tails_row(df1, df2, x)
    return P if what == "cdf" else Q


def closed_form(what, df1, df2, x):
    """The same value in closed form where there is one, else None: F(1, 1)
    has P = 2/pi atan(sqrt F); F(2, n) has Q = (1 + 2F/n)^(-n/2) and F(n, 2)
    P = (1 + 2/(nF))^(-n/2), each inverted for the quantiles; F(n, n) has its
    median at 1."""
    mp.dps = 60
    x = mpf(x)
    upper = what in ("upperQuantile", "upperTail")
    if what.endswith("uantile") and df1 == df2 and x == mpf(0.5):
        return mpf(1)
    if df1 == 1 and df2 == 1:
        if what in ("cdf", "upperTail"):
            P = 2 / mp.pi * mp.atan(mp.sqrt(x))
            return 1 - P if upper else P
        return mp.tan(mp.pi / 2 * (1 - x if upper else x)) ** 2
    if df1 == 2 or df2 == 2:
        n = mpf(df2 if df1 == 2 else df1)
        if what in ("cdf", "upperTail"):
            Q = (1 + 2 * x / n) ** (-n / 2) if df1 == 2 else 1 - (1 + 2 / (n * x)) ** (-n / 2)
            return Q if upper else 1 - Q
        q = x if upper else 1 - x  # the upper tail at the root
        if df1 == 2:
            return n / 2 * (q ** (-2 / n) - 1)
        return 2 / (n * ((1 - q) ** (-2 / n) - 1))
    return None


def from_sweep(path):
    pattern = re.compile(r"disagreement: (\w+) at df1 (\S+) df2 (\S+) x (\S+): expected (\S+) \(Boost\)")
    seen = set()
    for line in open(path):
        m = pattern.search(line)
        if not m:
            continue
        key = m.groups()[:4]
        if key in seen:
            continue
        seen.add(key)
        what, df1, df2, x, boost = m.groups()
        print('    ("%s", %s, %s, %s, %s),' % (what, df1, df2, x, "NAN" if boost in ("nan", "-nan") else boost))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--from-sweep":
        from_sweep(sys.argv[2])
        return
    print("// Made by make_boost_errors.py: Boost.Math's fisher_f against mpmath where")
    print("// the common-region sweep found it off. {what, df1, df2, x, Boost, exact}")
    print("#define BOOST_ERROR_ROWS \\")
    library_errors = 0
    lines = []
    for what, df1, df2, x, boost in INPUTS:
        value = exact(what, float(df1), float(df2), float(x))
        check = closed_form(what, float(df1), float(df2), float(x))
        mp.dps = 60
        assert check is None or abs(value - check) <= mpf(10) ** -30 * abs(check), (what, df1, df2, x, value, check)
        error = abs((boost - value) / value) if not math.isnan(boost) else math.inf
        if error <= TOLERANCE:
            library_errors += 1
            print("Boost is right at %s(%r) of (%r, %r): %.17g against %s" % (what, x, df1, df2, boost, value),
                  file=sys.stderr)
            continue
        shown = "kBoostRaised" if math.isnan(boost) else "%.17g" % boost
        lines.append('  {"%s", %.17g, %.17g, %.17g, %s, %.17g}' % (what, df1, df2, x, shown, float(value)))
    print(", \\\n".join(lines))
    if library_errors:
        sys.exit(1)


if __name__ == "__main__":
    main()
