#!/usr/bin/env python3
"""Writes beta_reference.inc: both tails of the F distribution, their logarithms
and their sensitivities |d ln T / d ln F|, from mpmath, at the exact double
inputs of each row.

With a = df1/2, b = df2/2, t = aF/b, x = t/(1+t), y = 1/(1+t), the lower tail is
P = I_x(a, b) and the upper Q = I_y(b, a). On the side where the continued
fraction converges fast (t (b+1) <= a+1: (p, q, u, v) = (a, b, x, y), else
(b, a, y, x)), the direct tail T = I_u(p, q) is its continued fraction (Lentz),
at 50 digits plus log10(a + b) guard digits plus a few for the prefactor's
logarithms; x and y are formed anew at each precision, from the exact inputs.
The other tail is 1 - T at that precision where p >= 1 or T <= 1/2 (no
cancellation that the precision does not cover). Where p < 1 and T > 1/2, the
other tail is -expm1(ln I) with ln I from the power series
    I_u(p, q) = u^p / (p B(p, q)) * sum_n (1 - q)_n / n! * u^n * p / (p + n)
at 80 + log10|ln Gamma(q)| + log10(q/p) + log10(1/|ln I|) digits, and
confirmed at 40 digits more: never as 1 - T at a fixed precision.
Cross-checks: mpmath's betainc (regularised) where a + b <= 2000 and the
tails are above 1e-250, and the two precisions of the series.

The sensitivity is |d ln T / d ln F| = x^a y^b / (B(a, b) T) for each tail.

Run: python3 make_beta_reference.py > beta_reference.inc
"""
import math
import random

import mpmath
from mpmath import mp, mpf, log, exp, expm1, loggamma, betainc, log10, fabs


def fraction(p, q, u):
    """K = 1 + d1/(1 + d2/(1 + ...)), I_u(p, q) = u^p v^q / (p B(p, q)) / K."""
    tiny = mpf(10) ** (-2 * mp.dps)
    eps = mpf(10) ** (5 - mp.dps)
    w = p + q
    f = mpf(1)
    C = mpf(1)
    D = mpf(0)
    j = 1
    while True:
        m = (j - 1) // 2
        if j % 2 == 1:
            d = -(p + m) * (w + m) * u / ((p + 2 * m) * (p + 2 * m + 1))
        else:
            m = j // 2
            d = m * (q - m) * u / ((p + 2 * m - 1) * (p + 2 * m))
        D = 1 + d * D
        D = 1 / (D if fabs(D) > tiny else tiny)
        C = 1 + d / C
        C = C if fabs(C) > tiny else tiny
        delta = C * D
        f *= delta
        if j > 2 and fabs(delta - 1) < eps:
            return f
        j += 1


def log_beta(p, q):
    return loggamma(p) + loggamma(q) - loggamma(p + q)


def setup(df1, df2, F):
    a, b, F = mpf(df1) / 2, mpf(df2) / 2, mpf(F)
    t = a * F / b
    x, y = t / (1 + t), 1 / (1 + t)
    lower = t * (b + 1) <= a + 1
    return a, b, F, x, y, lower


def log_series(df1, df2, F):
    """ln I_u(p, q) by the power series, at the current precision."""
    a, b, F, x, y, lower = setup(df1, df2, F)
    p, q, u = (a, b, x) if lower else (b, a, y)
    total, c, n = mpf(1), mpf(1), 1
    eps = mpf(10) ** (-mp.dps - 5)
    while True:
        c *= (n - q) * u / n
        term = c * p / (p + n)
        total += term
        if term == 0 or fabs(term) < eps * fabs(total):
            break
        n += 1
    return p * log(u) - log(p) - log_beta(p, q) + log(total)


def row(df1, df2, F):
    w = (mpf(df1) + mpf(df2)) / 2
    mp.dps = 50 + max(0, int(math.ceil(float(log10(w))))) + 8
    a, b, Fm, x, y, lower = setup(df1, df2, F)
    p, q, u, v = (a, b, x, y) if lower else (b, a, y, x)
    log_density = a * log(x) + b * log(y) - log_beta(a, b)  # of ln F
    log_direct = p * log(u) + q * log(v) - log(p) - log_beta(p, q) - log(fraction(p, q, u))
    direct = exp(log_direct)
    if p < 1 and direct > 0.5:
        # The complement directly: -expm1(ln I) at a precision that covers
        # ln Gamma(q), q/p and the size of ln I itself.
        size = fabs(loggamma(q)) + 1

        def digits_for(lnI):
            if lnI == 0:  # below the precision's reach: ask for twice as much
                return 2 * mp.dps
            return int(80 + float(log10(size)) + max(0.0, float(log10(q / p)))
                       + max(0.0, float(-log10(fabs(lnI)))))
        # The fraction's ln I is too coarse where ln I is near -p/q; raise the
        # precision until the series' own ln I asks for no more.
        digits = digits_for(log_direct)
        while True:
            mp.dps = digits
            lnI = log_series(df1, df2, F)
            needed = digits_for(lnI)
            if needed <= digits:
                break
            digits = needed
        mp.dps = digits + 40
        check = log_series(df1, df2, F)
        other = -expm1(lnI)
        other_check = -expm1(check)
        assert fabs(other - other_check) <= mpf(10) ** -45 * fabs(other_check), (df1, df2, F)
        mp.dps = 60
        log_direct_s = lnI
        direct = exp(lnI)
        log_other = log(other)
        log_direct = log_direct_s
    else:
        other = 1 - direct
        log_other = log(other)
    P, Q = (direct, other) if lower else (other, direct)
    lnP, lnQ = (log_direct, log_other) if lower else (log_other, log_direct)
    sensP = exp(log_density - lnP)
    sensQ = exp(log_density - lnQ)
    # Cross-check against mpmath's own incomplete beta function.
    # x or y within 1e-k of 1 needs k more digits to be told from 1.
    if w <= 2000 and min(lnP, lnQ) > -575 and min(df1, df2) >= 1e-3:
        mp.dps = 60 + int(max(0.0, float(-log10(min(x, y)))))
        _, _, _, x, y, _ = setup(df1, df2, F)
        ref = betainc(mpf(df1) / 2, mpf(df2) / 2, 0, x, regularized=True)
        refQ = betainc(mpf(df2) / 2, mpf(df1) / 2, 0, y, regularized=True)
        assert fabs(ref - P) <= mpf(10) ** -40 * P, (df1, df2, F, ref, P)
        assert fabs(refQ - Q) <= mpf(10) ** -40 * Q, (df1, df2, F, refQ, Q)
    return P, Q, lnP, lnQ, sensP, sensQ


def as_double(v):
    """The double nearest v, subnormals included (through a decimal string,
    which Python rounds once, where mpmath's own conversion could round twice)."""
    return float(mpmath.nstr(v, 40, min_fixed=1, max_fixed=0)) if v != 0 else 0.0


def at_tail(df1, df2, lower, target, lnF):
    """An F near the one whose lower (or upper) tail has the logarithm target,
    by Newton's steps in ln F on the reference's own tails from a start lnF;
    the row is then made at that F exactly."""
    for _ in range(60):
        F = math.exp(lnF)
        if F == 0 or math.isinf(F):
            return None
        _, _, lnP, lnQ, sP, sQ = row(df1, df2, F)
        lnT, slope = (lnP, sP) if lower else (lnQ, -sQ)
        g = float(lnT) - target
        if abs(g) < 1e-3:
            return F
        step = g / float(slope)
        lnF = max(-744.0, min(709.0, lnF - max(-50.0, min(50.0, step))))
    return None


def mean_sd_lnF(df1, df2):
    return 0.0, math.sqrt(2 / df1 + 2 / df2)


def rows():
    out = []

    def add(regime, df1, df2, F):
        out.append((regime, float(df1), float(df2), float(F)))

    for d1 in (1, 2, 5, 10, 30, 100):
        for d2 in (1, 2, 5, 10, 30, 100):
            for F in (0.01, 0.1, 0.5, 1, 2, 5, 20, 100):
                add("ordinary", d1, d2, F)
    for d1 in (0.5, 1.5, 2.7, 7.3, 15.5, 55.5):
        for d2 in (0.7, 3.3, 9.9, 27.5, 4.6):
            for F in (0.05, 0.3, 1.7, 4.0, 25.0):
                add("non-integer", d1, d2, F)
    for d1, d2 in ((1e3, 1e3), (1e4, 1e3), (2e3, 5e4), (1e5, 1e5), (1e6, 100), (100, 1e6), (1e6, 1e6),
                   (1e7, 3e6), (1e8, 1e8), (1e10, 1e10), (1e10, 1), (1, 1e10), (1e10, 50), (4.6, 27.5)):
        _, sd = mean_sd_lnF(d1, d2)
        for z in (-40, -20, -8, -5, -3, -1, -0.3, 0, 0.5, 2, 4.5, 7, 20, 40):
            F = math.exp(z * sd)
            if 1e-300 < F < 1e300:
                add("large-df", d1, d2, F)
    for d2 in (1e-3, 0.01, 0.1, 0.5):
        for d1 in (1, 10, 1e3, 1e6):
            for F in (1e-3, 0.5, 1, 1e3, 1e10, 1e100):
                add("small-df2", d1, d2, F)
    for d1 in (1, 2, 10, 100, 1000):
        for d2 in (1, 3, 10, 100, 1e5):
            for F in (1e-300, 1e-100, 1e-20, 1e-5, 1e5, 1e20, 1e100, 1e300):
                add("extreme-tail", d1, d2, F)
    for small in (1e-300, 1e-200, 1e-50, 1e-10, 1e-3):
        for other in (1e-300, 1e-3, 1, 100, 1e10):
            for F in (1e-300, 1e-10, 1, 1e10, 1e300):
                add("tiny-df", small, other, F)
                if other != small:
                    add("tiny-df", other, small, F)
    for d1, d2, F in ((2e-279, 2e-55, 6e54), (0.01, 5, 0.3), (1000, 2, 0.001), (2, 1e6, 1e-300),
                      (4.6, 55, 0.8), (2e6, 200, 1.0), (1e10, 1e-300, 1e-310), (2, 2, 5e-324),
                      (4, 1, 3e-320), (1e-300, 1e10, 2e-315), (3, 7, 1.0), (8, 8, 1.0)):
        add("named", d1, d2, F)
    # The centre of large df: df log-uniform over 200..1e10, z uniform in
    # [-4.5, 4.5] standard deviations of ln F.
    rng = random.Random(20261220)
    for _ in range(120):
        d1 = math.exp(rng.uniform(math.log(200), math.log(1e10)))
        d2 = math.exp(rng.uniform(math.log(200), math.log(1e10)))
        _, sd = mean_sd_lnF(d1, d2)
        add("centre", d1, d2, math.exp(rng.uniform(-4.5, 4.5) * sd))
    # A random spread over the whole range: df log-uniform over 1e-300..1e10
    # for half the rows and 1e-3..1e10 for the rest, F log-uniform over
    # 1e-300..1e300.
    for i in range(400):
        lo = math.log(1e-300) if i % 2 == 0 else math.log(1e-3)
        d1 = math.exp(rng.uniform(lo, math.log(1e10)))
        d2 = math.exp(rng.uniform(lo, math.log(1e10)))
        add("random", d1, d2, math.exp(rng.uniform(math.log(1e-300), math.log(1e300))))
    # Tails below the smallest normal double, to the smallest subnormal: ln T
    # from -709 to -744, both sides, at pairs of every size.
    for d1, d2 in ((1e10, 1e10), (1e6, 1e6), (1000, 1000), (5, 10), (1, 1), (0.5, 3), (30, 7.5), (1e4, 10),
                   (10, 1e4), (2e3, 5e4), (1e8, 100), (4252.050343468158, 1281256.8851779772)):
        sd = math.sqrt(2 / d1 + 2 / d2)
        for lower in (True, False):
            for target in (-709.0, -715.5, -722.0, -728.3, -733.0, -736.8, -740.2, -743.5):
                F = at_tail(d1, d2, lower, target, -38 * sd if lower else 38 * sd)
                if F is not None:
                    add("subnormal", d1, d2, F)
    # The seams between the methods: Temme's boundary lambda = +-4 sqrt(N) just
    # inside and outside; N = ab/w just above and below 100 at the centre; the
    # side of the fraction changing at t (b + 1) = a + 1; and, for a half
    # degree of freedom below 1, the direct tail at 1/2, where the series takes
    # over from the fraction.
    for d1, d2 in ((400, 400), (250, 1e4), (1e4, 250), (2e5, 3e3), (1e7, 1e7), (5e9, 3e5), (1e10, 1e10)):
        a, b = d1 / 2, d2 / 2
        N = a * b / (a + b)
        if N <= 100:
            continue
        for sign in (1, -1):
            lam = sign * 4 * math.sqrt(N)
            Fb = b * (a + lam) / (a * (b - lam))
            for f in (1 - 1e-9, 1 + 1e-9):
                add("seam", d1, d2, Fb * f)
    for d1, d2 in ((402, 402), (398, 398), (201, 1e6), (199.5, 1e6)):
        for F in (0.9, 1.0, 1.1):
            add("seam", d1, d2, F)
    for d1, d2 in ((1, 1), (0.3, 7), (7, 0.3), (1e-5, 2e-5), (2e-12, 3e-12), (1e-200, 1e-150), (50, 1e-3),
                   (1e6, 0.5)):
        a, b = d1 / 2, d2 / 2
        Fs = (a + 1) * b / (a * (b + 1))
        for f in (1 - 4e-16, 1 + 4e-16, 0.5, 2):
            add("seam", d1, d2, Fs * f)
    for d1, d2 in ((0.1, 1e10), (1e10, 0.1), (1.5, 3), (0.02, 10), (1e-3, 1e5), (1e5, 1e-3), (1, 4e-3)):
        for lower in (True, False):
            F = at_tail(d1, d2, lower, math.log(0.5), 0.0)
            if F is not None:
                for f in (1 - 1e-12, 1, 1 + 1e-12):
                    add("seam", d1, d2, F * f)
    # Unequal pairs of large degrees of freedom, df1/df2 from 1e-4 to 1e4, at
    # z uniform in [-45, 45] standard deviations of ln F (tails to 1e-300 and
    # beyond), and the pairs and points the calls were found wanting at.
    for i in range(160):
        d1 = math.exp(rng.uniform(math.log(100), math.log(1e8)))
        ratio = math.exp(rng.uniform(math.log(10), math.log(1e4)))
        d2 = d1 * ratio if i % 2 == 0 else d1 / ratio
        if d2 > 1e10 or d2 < 1e-3:
            continue
        sd = math.sqrt(2 / d1 + 2 / d2)
        add("unequal", d1, d2, math.exp(rng.uniform(-45, 45) * sd))
    for d1, d2, F in ((4252.050343468158, 1281256.8851779772, 0.4072320060463834),
                      (2591.151701692399, 177181.85236999631, 0.48857350413326822),
                      (1e10, 1e10, 0.9992349103142634), (1e10, 0.1, 89704.14501640235),
                      (3.3978443753695394e-131, 1.1832112908825284e-130, 31.124832486859859),
                      (3.3978443753695394e-131, 1.1832112908825284e-130, 62.249664973719718)):
        add("named", d1, d2, F)
    # Tiny degrees of freedom on both sides (a + b below 1e-10, where both
    # tails are nearly constant), F over the whole range.
    for i in range(60):
        d1 = math.exp(rng.uniform(math.log(1e-300), math.log(1e-10)))
        d2 = math.exp(rng.uniform(math.log(1e-300), math.log(1e-10)))
        add("flat", d1, d2, math.exp(rng.uniform(math.log(1e-300), math.log(1e300))))
    return out


def main():
    print("// Generated by make_beta_reference.py (mpmath %s); do not edit." % mpmath.__version__)
    print("// {regime, df1, df2, F, P, Q, lnP, lnQ, sensitivityP, sensitivityQ}; tails as the nearest double.")
    print("#define BETA_REFERENCE_ROWS \\")
    lines = []
    for regime, df1, df2, F in rows():
        P, Q, lnP, lnQ, sP, sQ = row(df1, df2, F)
        vals = [df1, df2, F, as_double(P), as_double(Q), float(lnP), float(lnQ), float(sP), float(sQ)]
        lines.append('  {"%s", %s}' % (regime, ", ".join(repr(v) for v in vals)))
    print(", \\\n".join(lines))


if __name__ == "__main__":
    main()
