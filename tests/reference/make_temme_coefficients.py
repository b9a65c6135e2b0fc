#!/usr/bin/env python3
"""Derives the coefficients of the uniform expansion of the incomplete beta
function near its mean, and prints them as the constexpr table kTemmeG that
fdist/detail/temme_expansion.h includes (each G_kj(rho) as its coefficients in
rho^2, the doubles nearest the exact rationals).

With x0 = a/w, sigma^2 = x0 (1 - x0), rho = (b - a)/sqrt(ab) and t - x0 = sigma v,
the substitution -zeta^2/2 = x0 ln(t/x0) + (1 - x0) ln((1 - t)/(1 - x0)) is
    -zeta^2/2 = sum_{n>=2} c_n v^n,  c_n = (-1)^(n+1) h_{n-2}(rho) / n,
with h_0 = 1, h_1 = rho, h_m = rho h_{m-1} + h_{m-2} (the complete symmetric
polynomials of the two roots of z^2 - rho z - 1, which are 1/sigma times x0 and
-(1 - x0)). So zeta = v r(v), r = sqrt(1 + s(v)), s = -2 sum_{n>=3} c_n v^(n-2).
The beta integrand's Jacobian over t(1 - t) is f(zeta) = zeta/(t - x0), and
sigma f = zeta / v(zeta) = r(v(zeta)), reversed by Lagrange-Buermann:
    [zeta^n] r(v(zeta)) = (1/n) [v^(n-1)] r'(v) r(v)^(-n).
Integrating by parts with g_k = (f_k(zeta) - f_k(0))/zeta, f_0 = f,
f_{k+1} = g_k', gives
    I_x(a, b) = erfc(-eta sqrt(w/2))/2 - x^a y^b / (B(a, b) w) sum_k g_k(eta) / w^k,
and G_k = sigma g_k = sum_j G_kj(rho) eta^j, each G_kj a polynomial in rho of
the parity of j + 1. All arithmetic is exact (fractions); the design's quoted
G_00 = -rho/3, G_01 = 1/4 + rho^2/12 and G_10 = -rho(2/15 + 4 rho^2/135) are
checked before anything is printed.

Run (from the project's root):
    python3 tests/reference/make_temme_coefficients.py > fdist/detail/temme_coefficients.inc
tests/test_temme_expansion.cpp holds the table to the exact coefficients
(tests/reference/make_temme_reference.py).
"""
from fractions import Fraction

K = 5                       # G_0 .. G_5
TERMS = 15                  # G_k keeps 15 - 2k powers of eta
ORDER = TERMS + 2 * K + 2   # length of the series in zeta


# Polynomials in rho: lists of Fractions, index = power of rho.
def padd(p, q):
    n = max(len(p), len(q))
    return [(p[i] if i < len(p) else 0) + (q[i] if i < len(q) else 0) for i in range(n)]


def pscale(p, c):
    return [c * x for x in p]


def pmul(p, q):
    out = [Fraction(0)] * (len(p) + len(q) - 1)
    for i, x in enumerate(p):
        if x:
            for j, y in enumerate(q):
                out[i + j] += x * y
    return out


ZERO, ONE = [Fraction(0)], [Fraction(1)]


# Series in v or zeta: lists of polynomials, truncated at ORDER.
def smul(a, b):
    out = [ZERO] * ORDER
    for i in range(min(len(a), ORDER)):
        for j in range(min(len(b), ORDER - i)):
            out[i + j] = padd(out[i + j], pmul(a[i], b[j]))
    return out


def sinv(a):
    assert a[0] == ONE
    out = [ONE] + [ZERO] * (ORDER - 1)
    for k in range(1, ORDER):
        acc = ZERO
        for j in range(1, k + 1):
            acc = padd(acc, pmul(a[j], out[k - j]))
        out[k] = pscale(acc, -1)
    return out


def ssqrt(a):
    assert a[0] == ONE
    out = [ONE] + [ZERO] * (ORDER - 1)
    for k in range(1, ORDER):
        acc = ZERO
        for j in range(1, k):
            acc = padd(acc, pmul(out[j], out[k - j]))
        out[k] = pscale(padd(a[k], pscale(acc, -1)), Fraction(1, 2))
    return out


def trim(p):
    p = list(p)
    while len(p) > 1 and p[-1] == 0:
        p.pop()
    return p


def coefficients():
    h = [ONE, [Fraction(0), Fraction(1)]]
    while len(h) < ORDER + 2:
        h.append(padd(pmul([Fraction(0), Fraction(1)], h[-1]), h[-2]))
    s = [ONE] + [ZERO] * (ORDER - 1)
    for n in range(3, ORDER + 2):
        c = pscale(h[n - 2], Fraction((-1) ** (n + 1), n))
        s[n - 2] = pscale(c, -2)
    s[0] = ONE  # the leading 1 of 1 + s(v)
    r = ssqrt(s)
    dr = [pscale(r[i + 1], i + 1) for i in range(ORDER - 1)] + [ZERO]
    rinv = sinv(r)
    power = [ONE] + [ZERO] * (ORDER - 1)  # r^(-n)
    f = [ONE] + [ZERO] * (ORDER - 1)      # sigma f(zeta) = r(v(zeta)), f(0) = r(0) = 1
    for n in range(1, ORDER):
        power = smul(power, rinv)
        prod = smul(dr, power)
        f[n] = pscale(prod[n - 1], Fraction(1, n))
    G = []
    for _ in range(K + 1):
        g = f[1:]
        G.append([trim(c) for c in g])
        f = [pscale(g[i + 1], i + 1) for i in range(len(g) - 1)]
    return G


def check(G):
    third, quarter = Fraction(1, 3), Fraction(1, 4)
    assert trim(G[0][0]) == [0, -third], G[0][0]
    assert trim(G[0][1]) == [quarter, 0, Fraction(1, 12)], G[0][1]
    assert trim(G[1][0]) == [0, Fraction(-2, 15), 0, Fraction(-4, 135)], G[1][0]
    for k, Gk in enumerate(G):
        for j, p in enumerate(Gk[: TERMS - 2 * k]):
            parity = (j + 1) % 2
            assert all(c == 0 for i, c in enumerate(p) if i % 2 != parity), (k, j)


def cxx(c):
    return repr(float(c)) if c.denominator != 1 else "%d.0" % c.numerator


def table(G):
    """G_kj(rho) for j < TERMS - 2k: rho^((j + 1) mod 2) times a polynomial in
    r2 = rho^2, as [its coefficients of r2^0, r2^1, ...]."""
    rows = []
    for k in range(K + 1):
        row = []
        for j in range(TERMS - 2 * k):
            p = G[k][j]
            parity = (j + 1) % 2
            even = [p[i] for i in range(parity, len(p), 2)]
            while len(even) > 1 and even[-1] == 0:
                even.pop()
            row.append(even)
        rows.append(row)
    return rows


WIDTH = 120   # columns
WIDTH_R2 = 8  # coefficients in r2 that a TemmeCoefficient holds


def entry(coefficients, indent):
    """One TemmeCoefficient, wrapped at WIDTH columns."""
    words = [cxx(c) for c in coefficients]
    head = "%s{%d, {" % (" " * indent, len(words))
    lines, line = [], head
    for n, w in enumerate(words):
        piece = w + ("}}," if n == len(words) - 1 else ",")
        if len(line) + len(piece) + (0 if line == head else 1) > WIDTH:
            lines.append(line)
            line = " " * (indent + 5) + piece
        else:
            line += ("" if line == head else " ") + piece
    lines.append(line)
    return "\n".join(lines)


def main():
    G = coefficients()
    check(G)
    rows = table(G)
    assert max(len(e) for row in rows for e in row) <= WIDTH_R2  # TemmeCoefficient's room
    print("// Generated by tests/reference/make_temme_coefficients.py; do not edit.")
    print("inline constexpr int kTemmeOrders = %d;  // G_0 .. G_%d" % (K + 1, K))
    print("inline constexpr int kTemmeTerms = %d;  // G_k keeps eta^0 .. eta^(%d - 2k)" % (TERMS, TERMS - 1))
    print("inline constexpr TemmeCoefficient kTemmeG[kTemmeOrders][kTemmeTerms] = {")
    for k, row in enumerate(rows):
        print("    {")
        print("        // G_%d: eta^0 .. eta^%d" % (k, len(row) - 1))
        for e in row:
            print(entry(e, 8))
        print("    },")
    print("};")


if __name__ == "__main__":
    main()
