#!/usr/bin/env python3
"""Writes press_grid_boost_errors.inc: the true values at the inputs of the
presses' grid (test_press_grid.cpp) where Boost.Math's fisher_f is off or
throws, for the grid to use in place of Boost's there.

Each input is as typed: degrees of freedom df1 and df2 and either p (for
p -> F) or F (for F -> p), all decimal texts, read exactly by mpmath. For
p -> F the root is the F with P(X <= F) = p below p = 1/2 and with
P(X > F) = 1 - p (formed from the typed digits) from 1/2 on, as the press
solves it; for F -> p the value is P(X <= F). The tails are mpmath's
regularised incomplete beta function at 50 digits, P(X <= F) =
I_x(df1/2, df2/2) with x = df1 F / (df1 F + df2); the root is found by
bisection in ln F to 1e-40 relative. Each row is printed with the double
nearest the true value and Boost's value (or failure) as the grid met it.

Run: python3 make_press_grid_boost_errors.py > press_grid_boost_errors.inc
"""
from mpmath import mp, mpf, betainc, log, exp, nstr

mp.dps = 50

# (p -> F?, df1, df2, p or F, Boost's value to 17 digits or how it fails)
# The median of F(n, n) is 1 (X and 1/X have the same distribution), and the
# upper quantile of F(2, 2) for P(X > F) = q is (1 - q) / q: the closed forms
# agree with the rows below.
INPUTS = [
    (True, "10", "10", "0.5", "throws evaluation_error: no root found by newton_raphson_iterate"),
    (True, "2", "2", "0.999999", "999998.99997124437"),
    (True, "2", "2", "0.9999999", "9999999.0052635577"),
]


def lower(df1, df2, F):
    x = df1 * F / (df1 * F + df2)
    return betainc(df1 / 2, df2 / 2, 0, x, regularized=True)


def upper(df1, df2, F):
    x = df2 / (df1 * F + df2)
    return betainc(df2 / 2, df1 / 2, 0, x, regularized=True)


def quantile(df1, df2, p):
    # The tail solved for and its target, as the press chooses them.
    if p < mpf("0.5"):
        tail, target, rising = lower, p, True
    else:
        tail, target, rising = upper, 1 - p, False
    lo, hi = mpf("-800"), mpf("800")  # ln F
    while hi - lo > mpf("1e-40") * max(1, abs(lo)):
        mid = (lo + hi) / 2
        below = tail(df1, df2, exp(mid)) < target
        if below == rising:
            lo = mid
        else:
            hi = mid
    return exp((lo + hi) / 2)


def main():
    print("// Made by make_press_grid_boost_errors.py: {quantile, df1, df2, x, truth, Boost}.")
    print("// The true values to 25 digits:")
    rows = []
    for is_quantile, df1, df2, x, boost in INPUTS:
        a, b, v = mpf(df1), mpf(df2), mpf(x)
        truth = quantile(a, b, v) if is_quantile else lower(a, b, v)
        rows.append('  {%s, "%s", "%s", "%s", %s, "%s"}' % (
            "true" if is_quantile else "false", df1, df2, x, repr(float(truth)), boost))
        print("//   %s at df1 %s df2 %s, %s %s: %s" % (
            "p -> F" if is_quantile else "F -> p", df1, df2, "p" if is_quantile else "F", x, nstr(truth, 25)))
    print("#define PRESS_GRID_BOOST_ERRORS \\")
    print(", \\\n".join(rows))


if __name__ == "__main__":
    main()
