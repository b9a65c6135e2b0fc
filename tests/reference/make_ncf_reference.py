#!/usr/bin/env python3
"""Writes ncf_reference.inc: noncentral F values from mpmath at 80 digits.

With a = df1/2, b = df2/2, mu = lambda/2, w_j = e^-mu mu^j / j! and
z = df1 F / (df1 F + df2), P(X <= F) = sum_j w_j I_z(a+j, b) and
P(X > F) = sum_j w_j (1 - I_z(a+j, b)). Each tail is summed by additions only:
the upper one from j = 0 upwards (Q_(j+1) = Q_j + t_j), the lower one from a
J far beyond the Poisson mode downwards (P_(j-1) = P_j + t_(j-1)), with
t_j = z^(a+j) (1-z)^b / ((a+j) B(a+j, b)) and the starting tails from the
continued fraction of make_f_reference.py, so neither tail is 1 minus the
other. The density is sum_j w_j (a+j) t_j / F. Quantiles are found by Newton's
method on the logarithm of the tail in ln F, with the exact density, to 1e-30.
The hard rows take F at a lower tail of 1e-10, 1e-100 or 1e-300 (found so,
then rounded to a double, at which the tails are computed afresh). The
noncentrality rows solve P(X > F; lambda) = q for lambda by the Illinois
method on the logarithm of the smaller tail, to 1e-30 relative.

Run: python3 make_ncf_reference.py > ncf_reference.inc
"""
from multiprocessing import Pool

from mpmath import mp, mpf, log, exp, loggamma, sqrt, floor, fsum

import make_f_reference as central

mp.dps = 80


def log_t0(a, b, z, w):
    return a * log(z) + b * log(w) - log(a) - (loggamma(a) + loggamma(b) - loggamma(a + b))


def weights(mu, j):
    return exp(-mu + j * log(mu) - loggamma(j + 1)) if mu > 0 else (mpf(1) if j == 0 else mpf(0))


def upper_tail(df1, df2, lam, F, window=None):
    """P(X > F; lambda), its derivative in lambda and the density at F.

    Q = sum_j w_j Q_j is summed upwards by additions only, Q_(j+1) = Q_j + t_j,
    from the central tail at the first index; dQ/dlambda = (1/2) sum_j w_j t_j
    and the density is sum_j w_j (a+j) t_j / F. Without a window j runs from
    0 to mu + 40 sqrt(mu) + 60. With one, k, j runs over the Poisson window
    mu +- k sqrt(mu) + 60 (cut at 0), where the weights outside it add below
    e^(-k^2/2): at lambda of 1e8 a sum from 0 is out of reach. The window's
    lower cut drops terms that are negligible in Q (Q_j rises with j) but not
    always in the other two sums, whose t_j grow downwards far in the lower
    tail: a window is for F in the body, as the noncentrality limits of an
    observed F are."""
    a, b, mu = mpf(df1) / 2, mpf(df2) / 2, mpf(lam) / 2
    F = mpf(F)
    t = mpf(df1) * F
    z, w = t / (t + df2), mpf(df2) / (t + df2)
    width = 40 if window is None else window
    lo = 0 if window is None else max(0, int(floor(mu - window * sqrt(mu) - 60)))
    hi = int(floor(mu + width * sqrt(mu) + 60))
    if lo == 0:
        _, Qj = central.tails(df1, df2, F)
    else:
        _, Qj = central.tails(mpf(df1) + 2 * lo, df2, F * mpf(df1) / (mpf(df1) + 2 * lo))
    tj = exp(log_t0(a + lo, b, z, w))
    wj = weights(mu, lo)
    upper_terms, slope_terms, density_terms = [], [], []
    for j in range(lo, hi + 1):
        upper_terms.append(wj * Qj)
        wt = wj * tj
        slope_terms.append(wt)
        density_terms.append((a + j) * wt)
        Qj += tj
        tj *= z * (a + b + j) / (a + j + 1)
        wj *= mu / (j + 1)
    return fsum(upper_terms), fsum(slope_terms) / 2, fsum(density_terms) / F


def noncentral(df1, df2, lam, F):
    """Both tails and the density."""
    a, b, mu = mpf(df1) / 2, mpf(df2) / 2, mpf(lam) / 2
    F = mpf(F)
    t = mpf(df1) * F
    z, w = t / (t + df2), mpf(df2) / (t + df2)
    Q, _, density = upper_tail(df1, df2, lam, F)
    # Lower tail: from J down, with P_J and t_J computed directly.
    J = int(floor(mu + 40 * sqrt(mu) + 60))
    PJ, _ = central.tails(df1 + 2 * J, df2, F * mpf(df1) / (df1 + 2 * J))
    tJ = exp(log_t0(a + J, b, z, w))
    lower_terms = []
    Pj, tj = PJ, tJ
    for j in range(J, -1, -1):
        lower_terms.append(weights(mu, j) * Pj)
        if j > 0:
            tj = tj * (a + j) / (z * (a + b + j - 1))  # t_(j-1)
            Pj += tj
    return fsum(lower_terms), Q, density


def quantile(df1, df2, lam, target, upper):
    """The F with the given lower (or upper) tail, by Newton on ln T in ln F."""
    target = mpf(target)
    x = mpf(0)
    import math
    # A start from the double-precision library's own answer is not used: a
    # bracket in ln F, bisected until Newton's steps stay inside it.
    lo, hi = mpf(-800), mpf(800)
    for _ in range(400):
        P, Q, f = noncentral(df1, df2, lam, exp(x))
        T = Q if upper else P
        g = log(T) - log(target)
        if (g < 0) != upper:
            lo = x
        else:
            hi = x
        slope = (f * exp(x) / T) * (-1 if upper else 1)
        step = g / slope
        nxt = x - step
        if not (lo < nxt < hi):
            nxt = (lo + hi) / 2
        if abs(nxt - x) < mpf(10) ** -30:
            return exp(nxt)
        x = nxt
    raise RuntimeError("no convergence")


def find_noncentrality(df1, df2, F, q, window=None, ceiling=None):
    """The lambda with P(X > F; lambda) = q, on the logarithm of the tail that
    is the smaller at the answer, by the Illinois method on a bracket widened
    by doubling from [0, 1]. With a window the tails are upper_tail's over it,
    the lower one as 1 - Q (its digits hold where q is not near 1). With a
    ceiling the bracket stops there, and None is returned where the tail is
    still below q at the ceiling."""
    q = mpf(q)
    upper = q <= mpf(1) / 2
    target = log(q) if upper else log(1 - q)

    def g(lam):
        if window is None:
            P, Q, _ = noncentral(df1, df2, lam, F)
        else:
            Q = upper_tail(df1, df2, lam, F, window)[0]
            P = 1 - Q
        # Q rises with lambda and P falls: g rises with lambda either way.
        return log(Q) - target if upper else target - log(P)

    lo, hi = mpf(0), mpf(1)
    glo, ghi = g(lo), g(hi)
    assert glo < 0, (df1, df2, F, q)
    while ghi < 0:
        if ceiling is not None and hi >= ceiling:
            return None
        lo, glo = hi, ghi
        hi *= 2
        if ceiling is not None:
            hi = min(hi, mpf(ceiling))
        ghi = g(hi)
    side = 0
    for _ in range(400):
        m = hi - ghi * (hi - lo) / (ghi - glo)
        gm = g(m)
        if gm < 0:
            lo, glo = m, gm
            if side == -1:
                ghi /= 2
            side = -1
        else:
            hi, ghi = m, gm
            if side == 1:
                glo /= 2
            side = 1
        if hi - lo < mpf(10) ** -30 * hi or abs(gm) < mpf(10) ** -60:
            return m
    raise RuntimeError("no convergence")


def lambda_sensitivity(df1, df2, F, q, lam):
    """lambda |d ln T / d lambda| at the root, T the smaller tail there."""
    upper = mpf(q) <= mpf(1) / 2
    h = lam * mpf(10) ** -25

    def lnT(l):
        P, Q, _ = noncentral(df1, df2, l, F)
        return log(Q) if upper else log(P)
    return abs(lam * (lnT(lam + h) - lnT(lam - h)) / (2 * h))


def noncentrality_row(case):
    lam = find_noncentrality(*case)
    return lam, lambda_sensitivity(*case, lam)


def power_row(case):
    df1, df2, lam, alpha = case
    crit = central.quantile(df1, df2, alpha, upper_target=True)
    _, Q, f = noncentral(df1, df2, lam, crit)
    return crit, Q, f


def hard_row(case):
    """A CDF row at the F whose lower tail is the given target."""
    df1, df2, lam, target = case
    F = float(quantile(df1, df2, lam, target, False))
    return (df1, df2, lam, F) + noncentral(df1, df2, lam, F)


def cdf_row(case):
    return tuple(case) + noncentral(*case)


def d(x):
    return repr(float(x))


# {df1, df2, lambda, F}: the body, power-analysis cases, and both far tails
# down to 1e-300 over df1 1..1000, df2 1..1e4, lambda 0..1e4.
CDF_CASES = [
    (5, 10, 0, 3.5), (5, 10, 2, 3.5), (4, 36, 10, 2.866265), (4, 36, 10, 1e-4), (4, 36, 10, 60.7462),
    (4, 36, 10, 7.62e6), (4, 36, 10, 8.38e-150), (1, 10, 100, 6.55685), (1, 10, 100, 20758.2),
    (1, 10, 100, 2.08586e22), (3, 20, 100, 1e-3), (3, 20, 100, 50), (3, 20, 100, 8.8e31),
    (10, 100, 1e4, 454.308), (10, 100, 1e4, 124.307), (10, 100, 1e4, 47.5935), (10, 100, 1e4, 1000),
    (10, 100, 1e4, 2.59389e9), (1000, 1e4, 1e4, 4.21865), (1000, 1e4, 1e4, 11), (1000, 1e4, 1e4, 25.3078),
    (1, 1, 1, 1), (1, 1, 1, 6.7e-200), (1, 1, 1, 8.66e199), (100, 5, 50, 7.36715e-8), (100, 5, 50, 2.35e120),
    (2, 1e4, 1000, 1.40359e-83), (2, 1e4, 1000, 500), (2, 1e4, 1000, 2676.89), (5, 10, 1, 6.91434e-121),
    (5, 10, 1, 3.87213e60), (2.5, 7.5, 0.25, 1.3), (1000, 1, 3, 2), (1, 1e4, 1e-3, 4),
]

# {df1, df2, lambda, target, upper}
QUANTILE_CASES = [
    (5, 10, 2, 0.5, False), (4, 36, 10, 0.05, False), (4, 36, 10, 0.2, True), (4, 36, 10, 1e-10, True),
    (4, 36, 10, 1e-300, False), (1, 10, 100, 1e-100, True), (3, 20, 100, 1e-300, True),
    (10, 100, 1e4, 1e-300, False), (10, 100, 1e4, 1e-10, True), (1000, 1e4, 1e4, 1e-300, True),
    (1000, 1e4, 1e4, 0.3, False), (2, 1e4, 1000, 1e-100, False), (100, 5, 50, 1e-300, False),
    (1, 1, 1, 1e-100, True), (5, 10, 1, 0.01, False),
]

# {df1, df2, lambda, alpha}: the power of F tests, with the critical value of
# the central F at alpha from make_f_reference.py. A one-way ANOVA with 4
# groups of 10 at Cohen's f = 0.25 has lambda = f^2 N = 2.5 (3, 36).
POWER_CASES = [(3, 36, 2.5, 0.05), (4, 36, 10, 0.05), (2, 27, 12, 0.01), (3, 36, 2.5, 1e-20),
               (4, 36, 10, 1e-10), (1, 10, 1, 1e-20), (10, 100, 1e4, 1e-20), (2, 1000, 6.807003819327396, 1e-20),
               (5, 20, 3, 1e-20), (1, 1e4, 20, 1e-20), (10, 30, 15, 0.001), (2, 1000, 6.807003819327396, 0.05),
               (20, 200, 40, 1e-6), (1, 5, 0.5, 1e-12)]

# {df1, df2, lambda, lower tail}: the far lower tails at large noncentrality
# with df2 = 1e4, where the Poisson mode's central tail is far below the
# answer.
HARD_CASES = [(df1, 1e4, lam, target) for df1 in (1, 10, 100) for lam in (1e3, 3e3, 1e4)
              for target in (1e-10, 1e-100, 1e-300)]

# {df1, df2, lambda, F}: far tails (1e-135 to 1e-300) whose largest terms lie
# far above the Poisson mode's, so that the sum is anchored again 44 nats below
# its largest term, with sensitivities |d ln T / d ln F| of 390 to 1,640 (the
# last but one: an upper tail of 1e-300 at lambda = 1e4; the last: a lower
# tail of 1e-288 that comes out 3.9 eps |ln T| off).
ANCHOR_CASES = [
    (3, 9828, 272.6568193853976, 599.2642921112882), (7, 1480, 18460.87588917003, 745.9232781095412),
    (2, 2564, 7815.839554496334, 1106.8479805880932), (1, 2407, 798.9955128782583, 4840.567150472439),
    (10, 1e4, 1e4, 2365.25), (790, 8, 1532.5140764459957, 0.00956439545319187),
]

# {df1, df2, F, q}: the noncentrality finder's targets, from 1e-100 to 1 - 1e-10.
# The last rows are flat in lambda (lambda |d ln T / d lambda| from 0.02 to
# 0.3 at the root, T the smaller tail), where a tail's rounding moves the
# root by eps / that much.
NONCENTRALITY_CASES = [
    (4, 36, 60.7462, 1e-10), (3, 36, 2.866, 0.3), (20, 20, 1.2, 0.5), (20, 20, 1.2, 0.999999),
    (5, 10, 3.5, 0.9), (5, 10, 3.5, 1 - 1e-10), (1, 10, 6.55685, 1 - 1e-10), (10, 100, 454.308, 1 - 1e-10),
    (2, 1e4, 500, 0.5), (1, 1, 1, 0.999),
    (10, 100, 12, 0.05), (3, 20, 1e12, 1e-100), (1, 1e4, 40, 0.95), (100, 50, 2.5, 0.5), (6, 60, 4.5, 0.999),
    (366.8870600062007, 317.7227758320477, 13.75254065280335, 2.3977478902700936e-99),
    (22.342193581837268, 3434.0436036247766, 2.2087031202727068, 0.0009019506426947661),
    (227.68638481057943, 3726.8107859252423, 0.6315713106449631, 0.999995308466857),
    (524.3608207609489, 0.6052943476671332, 906678.336869946, 0.012427581633398788),
]


def main():
    with Pool() as pool:
        hard = pool.map_async(hard_row, HARD_CASES, chunksize=1)
        plain = pool.map_async(cdf_row, CDF_CASES, chunksize=1)
        anchors = pool.map_async(cdf_row, ANCHOR_CASES, chunksize=1)
        lambdas = pool.map_async(noncentrality_row, NONCENTRALITY_CASES, chunksize=1)
        powers = pool.map_async(power_row, POWER_CASES, chunksize=1)
        rows = plain.get() + hard.get()
        anchor_rows = anchors.get()
        found = lambdas.get()
        power_values = powers.get()
    print("// Generated by make_ncf_reference.py (mpmath, 80 digits); do not edit.")
    print("// {df1, df2, lambda, F, P(X <= F), P(X > F), density}")
    print("#define NCF_REFERENCE_CDF \\")
    for df1, df2, lam, F, P, Q, f in rows:
        print("  {%s, %s, %s, %s, %s, %s, %s}, \\" % (d(df1), d(df2), d(lam), d(F), d(P), d(Q), d(f)))
    print()
    print("// {df1, df2, lambda, target, upper (the target is P(X > F)), F}")
    print("#define NCF_REFERENCE_QUANTILE \\")
    for df1, df2, lam, target, upper in QUANTILE_CASES:
        F = quantile(df1, df2, lam, target, upper)
        print("  {%s, %s, %s, %s, %s, %s}, \\" % (d(df1), d(df2), d(lam), d(target),
                                                 "true" if upper else "false", d(F)))
    print()
    print("// {df1, df2, lambda, alpha, power, critical F, density there}")
    print("#define NCF_REFERENCE_POWER \\")
    for (df1, df2, lam, alpha), (crit, Q, f) in zip(POWER_CASES, power_values):
        print("  {%s, %s, %s, %s, %s, %s, %s}, \\" % (d(df1), d(df2), d(lam), d(alpha), d(Q), d(crit), d(f)))
    print()
    print("// {df1, df2, F, q, lambda with P(X > F; lambda) = q, lambda |d ln T / d lambda| there}")
    print("#define NCF_REFERENCE_NONCENTRALITY \\")
    for (df1, df2, F, q), (lam, c) in zip(NONCENTRALITY_CASES, found):
        print("  {%s, %s, %s, %s, %s, %s}, \\" % (d(df1), d(df2), d(F), d(q), d(lam), d(c)))
    print()
    print("// Far tails anchored again below their largest term: {df1, df2, lambda, F, P, Q, density}")
    print("#define NCF_REFERENCE_ANCHORS \\")
    for df1, df2, lam, F, P, Q, f in anchor_rows:
        print("  {%s, %s, %s, %s, %s, %s, %s}, \\" % (d(df1), d(df2), d(lam), d(F), d(P), d(Q), d(f)))
    print()


if __name__ == "__main__":
    main()
