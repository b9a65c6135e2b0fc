#!/usr/bin/env python3
"""Writes effect_size_reference.inc: the effect size of F tests and the
confidence limits of partial eta squared, from mpmath at 50 digits.

For an observed F with (df1, df2), t = df1 F / df2 (exact from the doubles),
partial eta squared is t / (1 + t) and Cohen's f is sqrt(t). The confidence
limits at a level solve P(X > F; lambda) = q for the noncentral F with
q_L = (1 - level)/2 (lambda_L) and q_U = (1 + level)/2 (lambda_U), formed in
double arithmetic as the library forms them; a limit is 0 where the central
upper tail at F is already at least q, and it lies beyond the range where the
tail at lambda = 1e8 is still below q. Each limit maps to eta squared by
lambda / (lambda + df1 + df2 + 1).

The noncentral upper tail Q and its derivative in lambda are those of
make_ncf_reference.py (upper_tail), summed over the Poisson window
mu +- 16 sqrt(mu) + 60 (mu = lambda/2; the weights outside it add below
1e-50), since a sum from j = 0 is out of reach at lambda = 1e8. At the limits
both tails are at least (1 - level)/2, so the lower tail 1 - Q keeps its
digits. lambda is found by that script's noncentrality finder (the Illinois
method on the logarithm of the smaller tail) to 1e-30 relative, its bracket
stopped at lambda = 1e8.

Each limit's row also carries its conditioning, |d ln T / d ln eta^2| at the
root, T being the tail the library solves on (Q for q <= 1/2, else 1 - Q): a
relative error e of that tail moves the eta^2 limit by e over it.

Run: python3 make_effect_size_reference.py > effect_size_reference.inc

With --examples it prints instead, for the published worked examples held by
EffectSize.PublishedWorkedExamples (tests/test_effect_size.cpp), or for the
inputs given after it (df1 df2 F level [lambda ...]), eta^2, Cohen's f and both
noncentrality limits to 20 digits, with the limits on each scale a source may
print them on (eta^2 as lambda / (lambda + N), N = df1 + df2 + 1, or as
lambda / (lambda + df2); Cohen's f as sqrt(lambda / N), sqrt(lambda / df2) or
sqrt(lambda / N) sqrt((df1 + 1) / df1)), and the lower tail P(X <= F; lambda)
at each lambda listed. Here the level is the exact decimal, as a source means it, not
its double; df1, df2 and F are the doubles the library is given.
"""
import sys
from multiprocessing import Pool

from mpmath import mp, mpf, sqrt, nstr

import make_f_reference as central
from make_ncf_reference import find_noncentrality, upper_tail

mp.dps = 50
MAX_LAMBDA = mpf(10) ** 8
WINDOW = 16  # the Poisson window's half-width, in standard deviations


def limit(df1, df2, F, q):
    """(lambda, beyond, conditioning) for P(X > F; lambda) = q: 0 where the
    central tail is already at least q, 1e8 and beyond where the tail there is
    still below q."""
    q = mpf(q)
    if upper_tail(df1, df2, 0, F, WINDOW)[0] >= q:
        return mpf(0), False, mpf(0)
    lam = find_noncentrality(df1, df2, F, q, WINDOW, MAX_LAMBDA)
    if lam is None:
        return MAX_LAMBDA, True, mpf(0)
    Q, dQ, _ = upper_tail(df1, df2, lam, F, WINDOW)
    T = Q if q <= mpf(1) / 2 else 1 - Q
    N = mpf(df1) + mpf(df2) + 1
    conditioning = lam * dQ / T * (lam + N) / N
    return lam, False, conditioning


def row(case):
    df1, df2, F, level = case
    t = mpf(df1) * mpf(F) / mpf(df2)
    eta2 = t / (1 + t)
    f = sqrt(t)
    # The targets in double arithmetic, as the library forms them.
    qL, qU = 0.5 * (1.0 - level), 0.5 * (1.0 + level)
    lamL, beyondL, condL = limit(df1, df2, F, qL)
    if beyondL:
        lamU, beyondU, condU = lamL, True, mpf(0)
    else:
        lamU, beyondU, condU = limit(df1, df2, F, qU)
    N = mpf(df1) + mpf(df2) + 1
    return (df1, df2, F, level, eta2, f, lamL, lamU, lamL / (lamL + N), lamU / (lamU + N), condL, condU, beyondL,
            beyondU)


def typed_F(df1, df2, p):
    """The F whose p-value is p, to 6 significant digits, as a report gives it."""
    return float(nstr(central.quantile(df1, df2, p, upper_target=True), 6))


# Typical F tests: df1 1..20, df2 2..1000, F at p from .9 down to 1e-12.
TYPICAL_DF1 = (1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20)
TYPICAL_DF2 = (2, 3, 4, 5, 7, 10, 15, 20, 30, 50, 100, 200, 500, 1000)
TYPICAL_P = (0.9, 0.5, 0.2, 0.1, 0.06, 0.04, 0.01, 1e-3, 1e-4, 1e-6, 1e-9, 1e-12)

# {df1, df2, F, level}: p > .95 (both limits 0), F near 1e-300 and 1e10, df2 =
# 1e10, other levels, and limits at and beyond the noncentral range.
EDGE_CASES = [
    (5, 10, 0.1, 0.9), (2, 30, 0.05, 0.9), (5, 10, 1e-300, 0.9), (1, 2, 1e-300, 0.9), (20, 1000, 1e-300, 0.9),
    (5, 10, 1e10, 0.9), (1, 1000, 1e10, 0.9), (2, 2, 1e10, 0.9), (20, 2, 1e10, 0.9), (1, 0.01, 1e10, 0.9),
    (5, 1e10, 3.5, 0.9), (1, 1e10, 3.84, 0.9), (20, 1e10, 1.2, 0.9), (2, 1e10, 1e6, 0.9),
    (5, 10, 3.5, 0.95), (5, 10, 3.5, 0.99), (3, 36, 2.866, 0.95), (3, 36, 2.866, 0.5), (4, 100, 5, 0.999),
    (2.5, 7.5, 4.2, 0.9), (0.5, 12, 6, 0.9), (1e-300, 10, 5, 0.9), (1e10, 1e10, 1.0001, 0.9),
]


def cases():
    typical = []
    with Pool() as pool:
        inputs = [(df1, df2, p) for df1 in TYPICAL_DF1 for df2 in TYPICAL_DF2 for p in TYPICAL_P]
        Fs = pool.starmap(typed_F, inputs, chunksize=4)
    for (df1, df2, _), F in zip(inputs, Fs):
        typical.append((df1, df2, F, 0.9))
    return typical + EDGE_CASES


def d(x):
    return repr(float(x))


# {df1, df2, F, level, noncentralities whose lower tail a source prints}
PUBLISHED_EXAMPLES = [
    (3, 76, "5", "0.95", ()),
    (2, 40, "7.47403193349075", "0.90", ()),
    (3, 35, "45.8", "0.90", ()),
    (3, 123, "4", "0.90", ()),
    (4, 75, "3.5", "0.95", ("0.7781436", "29.72949219")),
]


def print_example(df1, df2, F, level, lambdas):
    df1, df2, F = mpf(float(df1)), mpf(float(df2)), mpf(float(F))
    level = mpf(level)
    lamL, beyondL, _ = limit(df1, df2, F, (1 - level) / 2)
    lamU, beyondU, _ = limit(df1, df2, F, (1 + level) / 2)
    N = df1 + df2 + 1
    t = df1 * F / df2

    def pair(fn):
        return "[%s, %s]" % (nstr(fn(lamL), 20), nstr(fn(lamU), 20))

    print("F(%s, %s) = %s, level %s" % (nstr(df1, 17), nstr(df2, 17), nstr(F, 17), nstr(level, 17)))
    print("  eta^2                        %s" % nstr(t / (1 + t), 20))
    print("  Cohen's f                    %s" % nstr(sqrt(t), 20))
    print("  lambda                       %s%s" % (pair(lambda x: x), " (beyond 1e8)" if beyondL or beyondU else ""))
    print("  eta^2, lambda/(lambda+N)     %s" % pair(lambda x: x / (x + N)))
    print("  eta^2, lambda/(lambda+df2)   %s" % pair(lambda x: x / (x + df2)))
    print("  f, sqrt(lambda/N)            %s" % pair(lambda x: sqrt(x / N)))
    print("  f, sqrt(lambda/df2)          %s" % pair(lambda x: sqrt(x / df2)))
    print("  f sqrt((df1+1)/df1)          %s" % pair(lambda x: sqrt(x / N * (df1 + 1) / df1)))
    for lam in lambdas:
        print("  P(X <= F; %s)  %s" % (lam, nstr(1 - upper_tail(df1, df2, mpf(lam), F, WINDOW)[0], 20)))


def examples(args):
    if args:
        print_example(args[0], args[1], args[2], args[3], tuple(args[4:]))
        return
    for df1, df2, F, level, lambdas in PUBLISHED_EXAMPLES:
        print_example(df1, df2, F, level, lambdas)


def main():
    if sys.argv[1:2] == ["--examples"]:
        examples(sys.argv[2:])
        return
    all_cases = cases()
    with Pool() as pool:
        rows = pool.map(row, all_cases, chunksize=1)
    print("// Generated by make_effect_size_reference.py (mpmath, 50 digits); do not edit.")
    print("// {df1, df2, F, level, eta^2, Cohen's f, lambda_L, lambda_U, eta^2_L, eta^2_U,")
    print("//  conditioning of eta^2_L and eta^2_U (|d ln T / d ln eta^2|, 0 where the limit is 0 or")
    print("//  beyond the range), lower beyond 1e8, upper beyond 1e8}")
    print("#define EFFECT_SIZE_REFERENCE \\")
    for r in rows:
        print("  {%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s}, \\" %
              (tuple(d(x) for x in r[:12]) + tuple("true" if x else "false" for x in r[12:])))
    print()


if __name__ == "__main__":
    main()
