#!/usr/bin/env python3
"""Prints the rows of test_poisson_weight.cpp's table: ln(e^-mu mu^j / j!)
by mpmath at 40 digits, at the double nearest each input, to 17 digits.

Run: python3 make_poisson_reference.py
"""
from mpmath import mp, mpf, log, loggamma

mp.dps = 40

CASES = [(0, 0.5), (0, 1e8), (1, 0.5), (3, 3.5), (15, 15.7), (16, 15.7), (30, 0.001), (1000, 1000.5),
         (1000, 1.0), (1e6, 1e6), (1e6, 2e6), (99999999, 1e8), (1e8, 1.5e8), (200, 3000.0), (40, 1e-8),
         (2, 1e-300), (100, 1e-300), (1e8, 1e-300), (1000, 499.5), (50, 20.0), (1e6, 4e5)]


def main():
    for j, mu in CASES:
        j, mu = float(j), float(mu)
        value = -mpf(mu) + mpf(j) * log(mpf(mu)) - loggamma(mpf(j) + 1)
        print("{%r, %r, %s}," % (j, mu, mp.nstr(value, 17, strip_zeros=False)))


if __name__ == "__main__":
    main()
