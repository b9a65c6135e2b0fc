// The setup that the closed-form tails and the density share at one F: the
// side of the continued fraction and the log-integrand H of the F density,
// formed from F itself. For H in x = ln F (the quadrature's and the prepared
// table's), which rounds differently, use the forms those use.
#pragma once

#include <cfloat>
#include <cmath>

#include "fdist/detail/beta_fraction.h"
#include "fdist/detail/compensated_sum.h"
#include "fdist/detail/log_split.h"
#include "fdist/detail/log_value.h"

namespace morvith::detail::beta {

// What the tails and the density share at one F > 0 (finite): the half
// degrees of freedom, t = aF/b and its complements x = t/(1 + t), y = 1/(1 + t)
// (or from 1/t where t is huge), the side on which the fraction converges
// (p, q, u, v: (a, b, x, y) where t (b + 1) <= a + 1, else (b, a, y, x)),
// p - w u, and H = a L(y1) + b L(y2) <= 0 as hi + lo, with
// 1 + y1 = F w/(aF + b) and 1 + y2 = w/(aF + b): the logarithm of the density
// of ln F is ln N + H - g(a) - g(b) + g(w), N = ab/w.
struct Setup {
  double a, b, w;
  double mt;  // t = mt 2^et
  int et;
  double t;
  bool tinyT, hugeT, extreme;
  double x, y, invT;
  bool lowerSide;
  FractionSide side;  // p, q, w, u, v and p - w u
  CompensatedSum H;
  LogSplit lnX, lnY;  // ln x and ln y, in the extreme setup only
};

// H where t is within 1e+-290 and F is normal: 1 + y1 = F w/(aF + b) and
// 1 + y2 = w/(aF + b), each from the factor that stays <= 2; ln(1 + y) - y as
// log1pmx near 0, and split where 1 + y <= 1/2 so that c ln(1 + y) keeps its
// rounding.
inline void addIntegrandFromF(Setup& s, double F, double y1) {
  const double a = s.a, b = s.b, w = s.w, x = s.x, y = s.y;
  CompensatedSum& H = s.H;
  const double y2 = (1 - F) / F * x;
  const double onePlusY1 = a >= b ? x * (w / a) : F * y * (w / b);
  const double onePlusY2 = a >= b ? x / F * (w / a) : y * (w / b);
  const auto addL = [&H](double c, double yi, double onePlus) {
    if (yi < -0.5) {
      H.addLog(c, logSplit(onePlus));
      H.addProduct(-c, yi);
    } else if (yi < 0.5) {
      H.addProduct(c, log1pmx(yi));
    } else {
      H.addProduct(c, std::log1p(yi));
      H.addProduct(-c, yi);
    }
  };
  addL(a, y1, onePlusY1);
  addL(b, y2, onePlusY2);
}

// H in the extreme setup, and ln x and ln y: ln(1 + y1) and ln(1 + y2) from
// ln F, ln(w/a), ln(w/b) and log1p of t or 1/t, with ln a and ln b
// cancelling exactly in the splits' k.
inline void addIntegrandFromLogs(Setup& s, double F) {
  const double a = s.a, b = s.b, w = s.w;
  const LogSplit lnF = logSplit(F);
  const LogSplit lnWOverB = a <= b ? LogSplit{0, std::log1p(a / b)} : logSplit(w) - logSplit(b);
  const LogSplit lnWOverA = b <= a ? LogSplit{0, std::log1p(b / a)} : logSplit(w) - logSplit(a);
  const LogSplit lnT{static_cast<double>(s.et), std::log(s.mt)};
  LogSplit l1, l2;
  if (!s.hugeT) {
    const LogSplit lp{0, std::log1p(s.t)};
    l1 = lnF + lnWOverB - lp;
    l2 = lnWOverB - lp;
    s.lnX = lnT - lp;
    s.lnY = -lp;
  } else {
    const LogSplit lp{0, std::log1p(s.invT)};
    l1 = lnWOverA - lp;
    l2 = lnWOverA - lnF - lp;
    s.lnX = -lp;
    s.lnY = -lnT - lp;
  }
  s.H.addLog(a, l1);
  s.H.addLog(b, l2);
}

inline Setup setupAt(double df1, double df2, double F) {
  Setup s;
  s.a = 0.5 * df1;
  s.b = 0.5 * df2;
  s.w = s.a + s.b;
  const double a = s.a, b = s.b, w = s.w;
  // t = aF/b from the mantissas and exponents, so that nothing over- or
  // underflows before the setup is chosen.
  int eF = 0, ea = 0, eb = 0;
  const double mF = std::frexp(F, &eF), ma = std::frexp(a, &ea), mb = std::frexp(b, &eb);
  const double mt = mF * ma / mb;
  const int et = eF + ea - eb;
  const double t = std::ldexp(mt, et);
  s.mt = mt;
  s.et = et;
  s.t = t;
  const bool tinyT = t < 1e-290, hugeT = !(t <= 1e290);
  const bool extreme = tinyT || hugeT || F < DBL_MIN;
  s.tinyT = tinyT;
  s.hugeT = hugeT;
  s.extreme = extreme;

  double x = 0, y = 0, invT = 0;
  if (!hugeT) {
    x = t / (1 + t);
    y = 1 / (1 + t);
  } else {
    invT = std::ldexp(1 / mt, -et);
    x = 1 / (1 + invT);
    y = invT / (1 + invT);
  }
  s.x = x;
  s.y = y;
  s.invT = invT;
  const bool lowerSide = t * (b + 1) <= a + 1;  // false for t = +inf
  s.lowerSide = lowerSide;
  FractionSide& side = s.side;
  side.p = lowerSide ? a : b;
  side.q = lowerSide ? b : a;
  side.w = w;
  side.u = lowerSide ? x : y;
  side.v = lowerSide ? y : x;

  // y1 = (F - 1) y, and p - w u = -a y1 on the lower side, +a y1 on
  // the upper; where t is huge, y is beyond reach and p - w u, with w u ~ 1/t,
  // cancels nothing.
  const double y1 = (F - 1) * y;
  side.pMinusWU = hugeT ? side.p - w * side.u : (lowerSide ? -a * y1 : a * y1);

  if (!extreme)
    addIntegrandFromF(s, F, y1);
  else
    addIntegrandFromLogs(s, F);
  return s;
}

}  // namespace morvith::detail::beta
