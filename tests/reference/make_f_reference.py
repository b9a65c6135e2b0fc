#!/usr/bin/env python3
"""Writes f_reference.inc: F distribution values from mpmath at 60 digits.

Each input is a double, taken exactly. P(X <= F) = I_z(df1/2, df2/2) with
z = df1 F / (df1 F + df2) and w = 1 - z = df2 / (df1 F + df2), both formed
exactly enough from the inputs. The incomplete beta function is its continued
fraction (modified Lentz) with the prefactor from mpmath's log-gamma, evaluated
on the side where it converges; the other tail is 1 minus it, so the smaller
tail keeps its relative accuracy and both are good to about 1e-50 absolute.
It is checked against mpmath's own betainc where that converges. Quantiles are
found by bisection on the logarithm of the smaller tail.

Run: python3 make_f_reference.py > f_reference.inc
"""
from decimal import Decimal, ROUND_HALF_EVEN
from mpmath import mp, mpf, betainc, log, log1p, exp, loggamma

mp.dps = 60
DBL_MAX = mpf(1.7976931348623157e308)


def beta_cf(a, b, x):
    """Continued fraction of I_x(a, b), Numerical Recipes' betacf, by Lentz."""
    tiny = mpf(10) ** -300
    eps = mpf(10) ** (5 - mp.dps)
    qab, qap, qam = a + b, a + 1, a - 1
    c, dd = mpf(1), 1 - qab * x / qap
    dd = 1 / (dd if abs(dd) > tiny else tiny)
    h = dd
    m = 1
    while True:
        m2 = 2 * m
        aa = m * (b - m) * x / ((qam + m2) * (a + m2))
        dd = 1 + aa * dd
        dd = 1 / (dd if abs(dd) > tiny else tiny)
        c = 1 + aa / c
        c = c if abs(c) > tiny else tiny
        h *= dd * c
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
        dd = 1 + aa * dd
        dd = 1 / (dd if abs(dd) > tiny else tiny)
        c = 1 + aa / c
        c = c if abs(c) > tiny else tiny
        delta = dd * c
        h *= delta
        if abs(delta - 1) < eps:
            return h
        m += 1


def incomplete_beta(a, b, x, y):
    """I_x(a, b) with y = 1 - x given separately; valid for x < (a+1)/(a+b+2)."""
    if x == 0:
        return mpf(0)
    front = exp(a * log(x) + b * log(y) - (loggamma(a) + loggamma(b) - loggamma(a + b))) / a
    return front * beta_cf(a, b, x)


def tails(df1, df2, F):
    """Both tails; where one is 1 minus a number very close to 1, the working
    precision grows until that difference is resolved."""
    dps = mp.dps
    while True:
        with mp.workdps(dps):
            P, Q = tails_at_working_precision(df1, df2, F)
            if min(P, Q) > mpf(10) ** (40 - dps) or dps > 2000:
                return +P, +Q
        dps *= 2


def direct_tail(df1, df2, F):
    """The tail the continued fraction converges for: (True, Q) for the upper
    one, (False, P) for the lower one."""
    a, b = mpf(df1) / 2, mpf(df2) / 2
    t = mpf(df1) * mpf(F)
    z = t / (t + mpf(df2))
    w = mpf(df2) / (t + mpf(df2))
    if z < (a + 1) / (a + b + 2):
        return False, incomplete_beta(a, b, z, w)
    return True, incomplete_beta(b, a, w, z)


def tails_at_working_precision(df1, df2, F):
    upper, T = direct_tail(df1, df2, F)
    return (1 - T, T) if upper else (T, 1 - T)


def log_tails(df1, df2, F):
    """ln P and ln Q where one tail is far below the doubles: the continued
    fraction gives the small tail directly at 60 digits, the large one is
    log1p of minus it."""
    upper, T = direct_tail(df1, df2, F)
    assert T < mpf(1) / 2, (df1, df2, F)
    return (log1p(-T), log(T)) if upper else (log(T), log1p(-T))


def check_against_betainc():
    for df1, df2, F in [(5, 10, 3.3258), (2.5, 3.7, 1.3), (30, 1, 100), (2, 0.1, 3), (200, 300, 1.1)]:
        P, _ = tails(df1, df2, F)
        t = mpf(df1) * mpf(F)
        ref = betainc(mpf(df1) / 2, mpf(df2) / 2, 0, t / (t + df2), regularized=True)
        assert abs(P - ref) < mpf(10) ** -45, (df1, df2, F, P, ref)


def log_density(df1, df2, F):
    """The logarithm of the density at F, so that nothing underflows: with
    a = df1/2, b = df2/2 and t = aF/b,
        ln f(F) = a ln(a/b) + (a - 1) ln F - (a + b) log1p(t) - ln B(a, b),
    ln B(a, b) from log-gamma."""
    a, b, F = mpf(df1) / 2, mpf(df2) / 2, mpf(F)
    t = a * F / b
    ln_beta = loggamma(a) + loggamma(b) - loggamma(a + b)
    return a * log(a / b) + (a - 1) * log(F) - (a + b) * log1p(t) - ln_beta


def density(df1, df2, F):
    return exp(log_density(df1, df2, F))


def sensitivity(df1, df2, F, T):
    """|d ln T / d ln F| = f(F) F / T, through logarithms: how many ulps a tail
    moves for a 1-ulp change of F."""
    return exp(log_density(df1, df2, F) + log(mpf(F)) - log(T))


def quantile(df1, df2, p, upper_target=False):
    """The F with P(X <= F) = p, or with P(X > F) = p when upper_target."""
    p = mpf(p)
    if upper_target:
        upper = p < mpf(1) / 2
        target = log(p) if upper else log(1 - p)
    else:
        upper = p > mpf(1) / 2
        target = log(1 - p) if upper else log(p)

    def g(logF):
        P, Q = tails(df1, df2, exp(logF))
        return (log(Q) if upper else log(P)) - target

    lo, hi = mpf(-800), log(DBL_MAX)
    for _ in range(400):
        mid = (lo + hi) / 2
        v = g(mid)
        if (v < 0) != upper:
            lo = mid
        else:
            hi = mid
        if hi - lo < mpf(10) ** -30:
            break
    return exp((lo + hi) / 2)


def fixed5(x):
    return str(Decimal(mp.nstr(x, 45, min_fixed=-1000, max_fixed=1000)).quantize(
        Decimal("0.00001"), rounding=ROUND_HALF_EVEN))


def near_tie(x):
    frac = (mpf(x) * 100000) % 1
    return abs(frac - mpf(1) / 2) < mpf(10) ** -7


def d(x):
    return repr(float(x))


CDF_CASES = [
    # ordinary
    (5, 10, 3.3258), (10, 20, 1), (3, 30, 0.5), (4, 12, 3.26), (10, 10, 1), (2, 2, 1),
    (12, 2, 0.3), (20, 4, 2), (8, 200, 1.5), (30, 10, 2.5), (2, 5, 0.01),
    # non-integer degrees of freedom
    (2.5, 3.7, 1.3), (7.5, 13.25, 2.2), (11.3, 0.7, 4), (2.000001, 9.99, 0.77),
    # df2 in (0, 2)
    (2, 1.9, 3), (2, 1, 10), (5, 1.5, 2), (2, 0.5, 100), (30, 1, 1), (30, 1, 100),
    (30, 0.5, 100), (2, 0.1, 3), (20, 1, 1), (2, 1e-3, 1e10), (3, 1e-3, 1.7e308),
    (2, 1e-10, 1), (1000, 1e-20, 1e-10), (2, 1e-300, 1e300), (2, 1e-20, 0.5), (2, 1e-20, 1e66),
    (10, 1e-300, 1), (2.5, 1e-300, 1e-10), (3, 0.01, 2),
    # many degrees of freedom
    (46, 46, 1), (47, 47, 1.2), (500, 500, 1), (500, 500, 1.5), (1000, 1000, 1.1),
    (1021, 1021, 1), (1022, 1022, 0.9), (2000, 2000, 1), (2, 2000, 1), (2, 10000, 2),
    (1e5, 1e5, 1.01), (1e6, 1e6, 1.001), (1e6, 10, 2), (10, 1e6, 2), (1e6, 1e-3, 1e300),
    (1e8, 1e8, 1.0002), (1e10, 2, 0.5),
    # df1 below 2, and upper tails down to 1e-300
    (1, 10, 4.96), (1, 1, 1), (1, 30, 1000), (1.5, 7, 2.5), (0.5, 3, 0.2), (1, 5, 1e20),
    (1, 2, 1e300), (1.5, 20, 1e30), (0.001, 10, 1), (1e-300, 2, 1), (1, 1e10, 3.84),
    (5, 10, 50), (5, 10, 8), (29, 73.348216667131382, 15.840870941901462), (5, 10, 1e60),
    (1e6, 1e6, 1.02), (10, 1e8, 1), (1e10, 3162.2776601683795, 0.53022522),
    # F from the smallest double to the largest
    (2, 2, 5e-324), (2, 2, 1e-300), (5, 10, 1e-6), (2, 10, 1e-6), (2, 2, 1e300),
    (2, 0.5, 1e300), (10, 10, 1.7976931348623157e308), (5, 10, 1e5), (5, 10, 1e7),
]

QUANTILE_CASES = [
    (5, 10, 0.95), (10, 10, 0.95), (2, 2, 0.95), (3, 20, 0.95), (2, 10, 0.95), (4, 30, 0.99),
    (10, 20, 0.99), (4, 4, 0.05), (5, 10, 0.05), (2, 5, 0.5), (2, 2, 0.999), (5, 10, 1e-10),
    (10, 10, 0.5), (2000, 2000, 0.5), (1e6, 1e6, 0.5), (1e6, 1e6, 0.975), (2, 1, 0.5),
    (2, 0.1, 0.01), (30, 1, 0.5), (2, 2, 0.9999999), (2, 2, 0.9999999999999999),
    (3, 7, 0.9999999999), (2, 10, 1e-300), (5, 10, 1e-300), (2, 2, 1e-300),
    (500, 500, 0.999), (2.5, 3.7, 0.3), (100, 0.5, 0.2), (2, 1e4, 0.9), (1e5, 3, 0.01),
    (2, 0.001, 0.3), (3, 0.001, 0.29), (100, 1e-10, 1e-10), (2, 1e-20, 1e-18), (2, 1e-10, 1e-9),
    (2.5910698386377033, 43.722678620738442, 6.5461700334460046e-16), (1, 10, 0.95), (1.5, 7, 1e-10),
    (0.5, 3, 0.9), (1, 1, 1e-300),
    # a tiny df beside a huge one, where the tails change slowly in F
    (1e10, 0.1, 0.01), (1e10, 0.1, 0.1), (1e10, 0.1, 0.3), (1e10, 0.1, 0.5), (1e10, 0.1, 0.7),
    (1e10, 0.1, 0.9), (1e10, 0.1, 0.99),
]

# Tails far below the smallest double, down to e^-2000 and beyond, and a few
# ordinary ones for scale.
LOG_CASES = [
    (5, 10, 1e200), (5, 10, 1e60), (5, 10, 3.5), (2, 2, 1e300), (1, 2, 1e300), (30, 10, 1e250),
    (100, 100, 50), (1e4, 1e4, 2), (1e6, 1e6, 1.1), (10, 1e6, 1e-5), (1000, 1000, 0.3),
    (2, 10, 1e-300), (10, 10, 1e-300), (1e10, 1e10, 1.01), (0.5, 3, 1e-300),
]

UPPER_QUANTILE_CASES = [
    (5, 10, 0.05), (1, 10, 0.05), (1, 30, 0.01), (1.5, 7, 1e-10), (1, 2, 1e-300), (5, 10, 1e-300),
    (1, 1, 0.5), (0.5, 3, 0.01), (1e6, 1e6, 1e-100), (2, 0.5, 1e-10), (10, 20, 0.9),
    (3, 30, 1e-50), (1e4, 2, 1e-200),
    (1e10, 0.1, 0.01), (1e10, 0.1, 0.1), (1e10, 0.1, 0.3), (1e10, 0.1, 0.5), (1e10, 0.1, 0.7),
    (1e10, 0.1, 0.9), (1e10, 0.1, 0.99),
]


def main():
    check_against_betainc()
    print("// Generated by make_f_reference.py (mpmath, 60 digits); do not edit.")
    print("// {df1, df2, F, P(X <= F), P(X > F), density, |d ln P / d ln F|, |d ln Q / d ln F|,")
    print("//  P with five decimals or nullptr}")
    print("#define F_REFERENCE_CDF \\")
    for df1, df2, F in CDF_CASES:
        P, Q = tails(df1, df2, F)
        shown = "nullptr" if near_tie(P) else '"%s"' % fixed5(P)
        print("  {%s, %s, %s, %s, %s, %s, %s, %s, %s}, \\" % (
            d(df1), d(df2), d(F), d(P), d(Q), d(density(df1, df2, F)),
            d(sensitivity(df1, df2, F, P)), d(sensitivity(df1, df2, F, Q)), shown))
    print()
    print("// {df1, df2, p, F, F with five decimals or nullptr (F >= 1e9 or a tie)}")
    print("#define F_REFERENCE_QUANTILE \\")
    for df1, df2, p in QUANTILE_CASES:
        F = quantile(df1, df2, p)
        # Above 1e9 the fifth decimal lies below the quantiles' 2e-14.
        shown = "nullptr" if F >= 1e9 or near_tie(F) else '"%s"' % fixed5(F)
        print("  {%s, %s, %s, %s, %s}, \\" % (d(df1), d(df2), d(p), d(F), shown))
    print()
    print("// {df1, df2, q, F with P(X > F) = q}")
    print("#define F_REFERENCE_UPPER_QUANTILE \\")
    for df1, df2, q in UPPER_QUANTILE_CASES:
        F = quantile(df1, df2, q, upper_target=True)
        print("  {%s, %s, %s, %s}, \\" % (d(df1), d(df2), d(q), d(F)))
    print()
    print("// {df1, df2, F, ln P(X <= F), ln P(X > F)}")
    print("#define F_REFERENCE_LOG \\")
    for df1, df2, F in LOG_CASES:
        lnP, lnQ = log_tails(df1, df2, F)
        print("  {%s, %s, %s, %s, %s}, \\" % (d(df1), d(df2), d(F), d(lnP), d(lnQ)))
    print()


if __name__ == "__main__":
    main()
