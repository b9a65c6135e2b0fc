#!/usr/bin/env python3
"""Prints the rows of tests/test_cut_off_tails.cpp's table kFlatRows: at the
flattest pairs (a df of 5e-4 to 2e-3, whose tails beyond a cut-off of
x = ln F lie near 1/2, so that the smaller one may be the complement), x
beyond a cut-off and the natural logarithms of both tails there, from mpmath
at 50 digits: the lower tail I_z(a, b) with z = a e^x / (a e^x + b), the upper
I_w(b, a) with w = b / (a e^x + b), a = df1/2, b = df2/2.

Run: python3 make_cut_off_reference.py
"""
from mpmath import mp, mpf, betainc, exp, log, nstr

mp.dps = 50

# (df1, df2, x): each x lies beyond a cut-off of its pair (the test checks it).
POINTS = [
    (1e-3, 2e-3, -33.5),
    (1e-3, 2e-3, 34.5),
    (2e-3, 5e-4, 32.0),
    (2e-3, 5e-4, 36.0),
    (2e-3, 5e-4, -40.0),
    (5e-4, 2e-3, -33.0),
    (5e-4, 2e-3, 45.0),
]


def tails(df1, df2, x):
    a, b, x = mpf(df1) / 2, mpf(df2) / 2, mpf(x)
    lower = betainc(a, b, 0, a / (a + b * exp(-x)), regularized=True)
    upper = betainc(b, a, 0, b / (a * exp(x) + b), regularized=True)
    return log(lower), log(upper)


for df1, df2, x in POINTS:
    lnLower, lnUpper = tails(df1, df2, x)
    print("    {%r, %r, %r, %s, %s}," % (df1, df2, x, nstr(lnLower, 20), nstr(lnUpper, 20)))
