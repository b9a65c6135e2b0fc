// The two presses where people use them, against an independent library: the
// texts p -> F and F -> p write for degrees of freedom typed as whole numbers
// and short decimals (df1 2..100, df2 0.5..1000), p typed with up to three
// decimals (a few levels with more, and five decimals in the band of small p
// and df near 2 where the quantile search has stopped at a wrong root), F
// typed at round values, at critical values read off to three decimals and at
// random three-decimal values. The reference is Boost.Math's fisher_f written
// to five decimals; where Boost is off or throws, the exact value from the
// table of its errors (reference/boost_errors.h, settled with mpmath and
// closed forms), looked up by the call the press makes and its argument,
// stands in for it. Both grids cost about 8 s in the
// optimised build.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions.h"
#include "locale_test.h"
#include "reference/boost_errors.h"

namespace {

enum class Press { Quantile, LowerTail };

// How far the reference may be from the press's value before its text is
// wrong: the direct quadrature of a press is accurate to about 1e-12, relative
// for a quantile and absolute for a probability, and the library is closer.
// A text is right where it is the five-decimal rounding of some value within
// this distance of the reference, so a true value within that distance of a
// rounding boundary (x * 1e5 a whole number plus one half) accepts either
// neighbour, and one above 1e7 (whose five decimals are below the quantile's
// accuracy) accepts every text in that range.
constexpr double kQuantileTolerance = 1e-12;
constexpr double kTailTolerance = 1e-12;

std::string fixedText(double v, int decimals) {
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
  return std::string(buffer, end);
}

double number(std::string_view text) {
  double v = NAN;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// A typed decimal: no trailing zeros after the point, as people type "0.05".
std::string typed(double v, int decimals) {
  std::string s = fixedText(v, decimals);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Where the reference lies for a text: its tolerance range within one
// five-decimal text, across the boundary between two, or (above about 1e7,
// whose five decimals are finer than the tolerance) across several.
enum class Range { OneText, TwoNeighbours, SeveralTexts };

struct Outcome {
  bool right;
  Range range;
  std::string expected;  // the reference's text, or the range of texts accepted
};

// Whether `text` is the five-decimal text of a value within `tolerance` of
// `reference` (a probability kept within [0, 1]).
Outcome judge(const std::string& text, double reference, double tolerance, bool probability) {
  double lo = reference - tolerance, hi = reference + tolerance;
  if (probability) {
    lo = std::max(lo, 0.0);
    hi = std::min(hi, 1.0);
  }
  const std::string low = fixedText(lo, 5), high = fixedText(hi, 5);
  const bool right = text == low || text == high || (number(text) > number(low) && number(text) < number(high));
  const Range range = low == high                           ? Range::OneText
                      : number(high) - number(low) < 1.5e-5 ? Range::TwoNeighbours
                                                            : Range::SeveralTexts;
  return {right, range, low == high ? low : low + " .. " + high};
}

struct Tally {
  long presses = 0, wrong = 0, settled = 0, twoNeighbours = 0, severalTexts = 0;
  std::vector<std::string> failures;  // the first few, in full
};

// The call a press makes, as the table of Boost's errors names it, and its
// argument. The press solves p itself below 1/2 ("quantile") and the
// complement of the typed digits from 1/2 on ("upperQuantile"); for typed
// decimals of up to 15 digits that complement is the double nearest 1 - p,
// formed here as a ratio of whole numbers that are exact doubles. F -> p is
// the distribution function at F ("cdf").
struct Call {
  std::string_view what;
  double df1, df2, x;
};

Call callOf(bool quantile, std::string_view df1, std::string_view df2, std::string_view x) {
  if (!quantile) return {"cdf", number(df1), number(df2), number(x)};
  const double p = number(x);
  if (p < 0.5) return {"quantile", number(df1), number(df2), p};
  const double scale = std::pow(10.0, double(x.size() - x.find('.') - 1));
  return {"upperQuantile", number(df1), number(df2), (scale - std::round(p * scale)) / scale};
}

// Boost's value at a call; throws where Boost does.
double boostValue(const Call& c) {
  const boost::math::fisher_f_distribution<double> f(c.df1, c.df2);
  if (c.what == "cdf") return boost::math::cdf(f, c.x);
  return c.what == "quantile" ? boost::math::quantile(f, c.x) : boost::math::quantile(complement(f, c.x));
}

// The row of the table of Boost's errors at exactly this call, or nullptr.
const BoostError* boostError(const Call& c) {
  for (const BoostError& e : kBoostErrors) {
    if (c.what == e.what && c.df1 == e.df1 && c.df2 == e.df2 && c.x == e.x) return &e;
  }
  return nullptr;
}

// The reference at a press: the exact value where Boost's is in the table of
// its errors, else Boost's; false where Boost throws and no row settles it.
bool reference(Press press, const std::string& df1, const std::string& df2, const std::string& x, double& value,
               bool& settled) {
  const Call call = callOf(press == Press::Quantile, df1, df2, x);
  if (const BoostError* e = boostError(call)) {
    value = e->exact;
    settled = true;
    return true;
  }
  settled = false;
  try {
    value = boostValue(call);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void check(Press press, const std::string& df1, const std::string& df2, const std::string& x, Tally& tally) {
  ++tally.presses;
  const std::string inputs = "df1 " + df1 + " df2 " + df2 + (press == Press::Quantile ? " p " : " F ") + x;
  double ref = 0.0;
  bool settled = false;
  std::string message;
  if (!reference(press, df1, df2, x, ref, settled)) {
    message = inputs + ": Boost throws and no row of its errors settles the value";
  } else {
    tally.settled += settled;
    std::string text;
    try {
      text = (press == Press::Quantile ? Varnholt::computeF(df1.c_str(), df2.c_str(), x.c_str())
                                       : Varnholt::computeP(df1.c_str(), df2.c_str(), x.c_str()))
                 .toStdString();
    } catch (const Varnholt::Exception& e) {
      text = "the error \"" + e.toString() + "\"";
    }
    const double tolerance = press == Press::Quantile ? kQuantileTolerance * ref : kTailTolerance;
    const Outcome o = judge(text, ref, tolerance, press == Press::LowerTail);
    tally.twoNeighbours += o.right && o.range == Range::TwoNeighbours;
    tally.severalTexts += o.right && o.range == Range::SeveralTexts;
    if (!o.right) {
      char numbers[160];
      std::snprintf(numbers, sizeof numbers, " (reference %.17g from %s, difference %.3g, tolerance %.3g)", ref,
                    settled ? "the settled table" : "Boost", number(text) - ref, tolerance);
      // A text too long to read (a quantile near the largest double) by its start and length.
      const std::string shown =
          text.size() <= 40 ? text : text.substr(0, 20) + "... (" + std::to_string(text.size()) + " characters)";
      message = inputs + ": wrote " + shown + ", expected " + o.expected + numbers;
    }
  }
  if (!message.empty()) {
    ++tally.wrong;
    if (tally.failures.size() < 20) tally.failures.push_back(message);
  }
}

void report(const char* what, const Tally& t) {
  for (const std::string& f : t.failures) ADD_FAILURE() << f;
  EXPECT_EQ(t.wrong, 0) << what << ": " << t.wrong << " of " << t.presses << " texts wrong (the first "
                        << t.failures.size() << " above)";
  std::printf(
      "%s: %ld presses, %ld wrong, %ld from the table of Boost's errors; %ld right within the tolerance of "
      "a rounding boundary (either neighbour taken), %ld above the five decimals' reach\n",
      what, t.presses, t.wrong, t.settled, t.twoNeighbours, t.severalTexts);
}

// The degrees of freedom people type: whole numbers, and a few short decimals.
std::vector<std::string> df1Texts() {
  std::vector<std::string> v;
  for (int d = 2; d <= 30; ++d) v.push_back(std::to_string(d));
  for (const char* d :
       {"35", "40", "45", "50", "60", "70", "80", "90", "100", "2.01", "2.5", "3.75", "7.125", "12.5", "99.999"})
    v.push_back(d);
  return v;
}
std::vector<std::string> df2Texts() {
  std::vector<std::string> v = {"0.5", "0.75", "0.999", "1", "1.5", "2", "2.01", "2.5"};
  for (int d = 3; d <= 30; ++d) v.push_back(std::to_string(d));
  for (const char* d : {"35", "40", "50", "60", "80", "100", "120", "150", "200", "250", "300", "500", "750", "1000",
                        "4.125", "12.345", "57.5"})
    v.push_back(d);
  return v;
}

// p -> F: at each of the 2,332 pairs, the levels of the tables and a few
// beyond them (0.000001 .. 0.9999999) and 60 more three-decimal p drawn at
// random; in the band of small p and df near 2 where the quantile search has
// stopped at half the largest double (df1 2, df2 2.01, p 0.00385 wrote a
// 314-character F where the root is 0.0038648426777433551), every p with five
// decimals from 0.00300 to 0.01000. 224,845 presses.
TEST_F(LocaleTest, PToFWritesBoostsQuantileToFiveDecimals) {
  const char* levels[] = {"0.000001", "0.00001", "0.0001", "0.001",  "0.005",   "0.01",     "0.025",
                          "0.05",     "0.1",     "0.2",    "0.25",   "0.3",     "0.4",      "0.5",
                          "0.6",      "0.7",     "0.75",   "0.8",    "0.9",     "0.95",     "0.975",
                          "0.99",     "0.995",   "0.999",  "0.9999", "0.99999", "0.999999", "0.9999999"};
  std::mt19937 rng(20250104);
  std::uniform_int_distribution<int> thousandths(1, 999);
  Tally tally;
  check(Press::Quantile, "2", "2.01", "0.00385", tally);
  for (const std::string& df1 : df1Texts()) {
    for (const std::string& df2 : df2Texts()) {
      for (const char* p : levels) check(Press::Quantile, df1, df2, p, tally);
      for (int i = 0; i < 60; ++i) check(Press::Quantile, df1, df2, typed(thousandths(rng) / 1000.0, 3), tally);
    }
  }
  for (const char* df1 : {"2", "2.01", "2.05", "2.1"}) {
    for (const char* df2 : {"1.7", "1.8", "1.9", "2", "2.01", "2.05", "2.1"}) {
      for (int k = 300; k <= 1000; ++k) check(Press::Quantile, df1, df2, typed(k / 100000.0, 5), tally);
    }
  }
  report("p -> F", tally);
}

// F -> p: at each pair, round F from 0.001 to 1000, the critical values at
// the tables' levels read off to three decimals (from Boost's quantiles), and
// 40 three-decimal F drawn log-uniform over 0.001..1000. 158,443 presses.
TEST_F(LocaleTest, FToPWritesBoostsDistributionFunctionToFiveDecimals) {
  const char* round[] = {"0.001", "0.01", "0.1", "0.25", "0.5", "0.75", "1",  "1.5", "2",   "2.5",
                         "3",     "4",    "5",   "7.5",  "10",  "20",   "50", "100", "1000"};
  std::mt19937 rng(20250105);
  std::uniform_real_distribution<double> lnF(std::log(0.001), std::log(1000.0));
  Tally tally;
  for (const std::string& df1 : df1Texts()) {
    for (const std::string& df2 : df2Texts()) {
      for (const char* F : round) check(Press::LowerTail, df1, df2, F, tally);
      const boost::math::fisher_f_distribution<double> f(number(df1), number(df2));
      for (double level : {0.01, 0.05, 0.1, 0.5, 0.9, 0.95, 0.975, 0.99, 0.999}) {
        double critical = 0.0;
        try {
          critical = level < 0.5 ? boost::math::quantile(f, level) : boost::math::quantile(complement(f, 1 - level));
        } catch (const std::exception&) {
          continue;  // an input only: Boost's failures to find it are no matter here
        }
        if (critical >= 0.001 && critical < 1e7) check(Press::LowerTail, df1, df2, typed(critical, 3), tally);
      }
      for (int i = 0; i < 40; ++i) check(Press::LowerTail, df1, df2, typed(std::exp(lnF(rng)), 3), tally);
    }
  }
  report("F -> p", tally);
}

// The presses of the grids at which Boost is off or throws: the median of
// (10, 10), where Boost throws, and the upper quantiles of (2, 2) at
// q = 1e-6 and 1e-7.
struct BoostMiss {
  Press press;
  const char* df1;
  const char* df2;
  const char* x;
};
constexpr BoostMiss kBoostMisses[] = {
    {Press::Quantile, "10", "10", "0.5"},
    {Press::Quantile, "2", "2", "0.999999"},
    {Press::Quantile, "2", "2", "0.9999999"},
};

// Each of those presses still meets an error of Boost's, settled by a row of
// the table: Boost throws where the row says so, and elsewhere gives the
// row's value, farther from the exact one than the press's tolerance. A press
// that fails here no longer needs its row.
TEST(PressGridBoostErrors, EachRowIsStillBoostsError) {
  for (const BoostMiss& m : kBoostMisses) {
    SCOPED_TRACE(std::string(m.df1) + " " + m.df2 + " " + m.x);
    const Call call = callOf(m.press == Press::Quantile, m.df1, m.df2, m.x);
    const BoostError* e = boostError(call);
    ASSERT_NE(e, nullptr) << "no row of Boost's errors at " << call.what << " of " << call.x;
    const bool throws = std::isnan(e->boost);
    double value = NAN;
    try {
      value = boostValue(call);
      EXPECT_FALSE(throws) << "Boost now gives " << value;
    } catch (const std::exception& error) {
      EXPECT_TRUE(throws) << "Boost now throws: " << error.what();
      continue;
    }
    EXPECT_EQ(value, e->boost);
    const double tolerance = m.press == Press::Quantile ? kQuantileTolerance * e->exact : kTailTolerance;
    EXPECT_GT(std::fabs(value - e->exact), tolerance) << "Boost " << value << ", exact " << e->exact;
  }
}

}  // namespace
