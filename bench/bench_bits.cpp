// The bits check: one hash over the exact results of the library's three F
// distributions on a fixed set of seeded random inputs, for changes that must
// leave every answer as it was (run it before and after; the hashes must be
// equal). Every double's raw bytes go into a 64-bit FNV-1a hash: tails, log
// tails, densities and quantiles of FDistribution, NoncentralFDistribution
// and PreparedFDistribution (its span overloads too), and each exception's
// message where a call raises one. The inputs come from std::mt19937_64 alone
// (the standard fixes its sequence) over the whole accepted range, over the
// region people type (whole df 1 to 100, F near 1, ordinary targets) and near
// the mean of large degrees of freedom (where Temme's expansion answers).
// A hash holds on one machine and compiler: another libm or another compiler
// may move some last bits. Prints one line a class and the total; never fails.
// Run: build/dev/bench/bench_bits
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <vector>

#include "fdist/f_distribution.h"

namespace {

class Fnv1a {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  void add(double v) { bytes(&v, sizeof v); }
  void add(const morvith::Tails& t) { add(t.lower), add(t.upper); }
  void add(const morvith::LogTails& t) { add(t.lower), add(t.upper); }
  void add(const std::exception& e) { bytes(e.what(), std::strlen(e.what())); }
  // The result of a call, or its exception's message.
  template <class Fn>
  void call(Fn fn) {
    try {
      add(fn());
    } catch (const std::exception& e) {
      add(e);
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Draws from the standard-fixed mt19937_64 sequence; the mapping to doubles is
// written out here so that it does not depend on the library's distributions.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : rng_(seed) {}
  double unit() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }  // [0, 1)
  double logUniform(double lo, double hi) { return std::exp(std::log(lo) + unit() * (std::log(hi) - std::log(lo))); }
  int whole(int lo, int hi) { return lo + static_cast<int>(rng_() % static_cast<std::uint64_t>(hi - lo + 1)); }
  bool coin() { return (rng_() & 1) != 0; }

  // Degrees of freedom: the whole range, or whole numbers from 1 to 100 (and
  // now and then a large one).
  double df(bool common) {
    if (!common) return logUniform(1e-300, 1e10);
    return whole(0, 9) == 0 ? logUniform(100, 1e6) : whole(1, 100);
  }
  // F: the whole range of positive doubles, or near 1.
  double F(bool common) { return common ? logUniform(0.02, 50) : logUniform(1e-300, 1e300); }
  // A target: down to 1e-300, or ordinary probabilities.
  double target(bool common) { return common ? 0.001 + 0.998 * unit() : logUniform(1e-300, 0.5); }

 private:
  std::mt19937_64 rng_;
};

// The calls every class answers, at one F and one target.
template <class D>
void hashCalls(Fnv1a& h, const D& d, double F, double p) {
  h.call([&] { return d.pdf(F); });
  h.call([&] { return d.both(F); });
  h.call([&] { return d.logBoth(F); });
  h.call([&] { return d.cdf(F); });
  h.call([&] { return d.upperTail(F); });
  h.call([&] { return d.logCdf(F); });
  h.call([&] { return d.logUpperTail(F); });
  h.call([&] { return d.quantile(p); });
  h.call([&] { return d.upperQuantile(p); });
  h.call([&] { return d.quantile(1.0 - p); });
  h.call([&] { return d.upperQuantile(1.0 - p); });
}

std::uint64_t central(std::uint64_t seed, int count) {
  Draws r(seed);
  Fnv1a h;
  for (int i = 0; i < count; ++i) {
    const bool common = i % 3 == 1;
    double df1 = r.df(common), df2 = r.df(common), F = r.F(common), p = r.target(common);
    if (i % 3 == 2) {
      // Within five standard deviations of ln F = 0 at df from 200 to 1e9.
      df1 = r.logUniform(200, 1e9), df2 = r.logUniform(200, 1e9);
      F = std::exp((2 * r.unit() - 1) * 5 * std::sqrt(2 / df1 + 2 / df2));
    }
    h.call([&] {
      const morvith::FDistribution d(df1, df2);
      hashCalls(h, d, F, p);
      h.call([&] { return d.logPdf(F); });
      return 0.0;
    });
  }
  return h.value();
}

std::uint64_t noncentral(std::uint64_t seed, int count) {
  Draws r(seed);
  Fnv1a h;
  for (int i = 0; i < count; ++i) {
    const bool common = i % 2 == 1;
    const double df1 = r.df(common), df2 = r.df(common), F = r.F(common), p = r.target(common);
    const double lambda = common ? 100 * r.unit() : (r.whole(0, 9) == 0 ? 0.0 : r.logUniform(1e-3, 1e8));
    h.call([&] {
      const morvith::NoncentralFDistribution d(df1, df2, lambda);
      hashCalls(h, d, F, p);
      return 0.0;
    });
  }
  return h.value();
}

std::uint64_t prepared(std::uint64_t seed, int pairs, int perPair) {
  Draws r(seed);
  Fnv1a h;
  for (int i = 0; i < pairs; ++i) {
    const bool common = i % 2 == 1;
    const double df1 = r.df(common), df2 = r.df(common);
    std::vector<double> F(perPair), p(perPair), out(perPair);
    for (int k = 0; k < perPair; ++k) F[k] = r.F(common && r.coin()), p[k] = r.target(common && r.coin());
    h.call([&] {
      const morvith::PreparedFDistribution d(df1, df2);
      for (int k = 0; k < perPair; ++k) hashCalls(h, d, F[k], p[k]);
      const auto span = [&](auto member, const std::vector<double>& in) {
        (d.*member)(in, out);
        for (double v : out) h.add(v);
      };
      using Call = void (morvith::PreparedFDistribution::*)(std::span<const double>, std::span<double>) const;
      span(static_cast<Call>(&morvith::PreparedFDistribution::cdf), F);
      span(static_cast<Call>(&morvith::PreparedFDistribution::upperTail), F);
      span(static_cast<Call>(&morvith::PreparedFDistribution::logCdf), F);
      span(static_cast<Call>(&morvith::PreparedFDistribution::logUpperTail), F);
      span(static_cast<Call>(&morvith::PreparedFDistribution::quantile), p);
      span(static_cast<Call>(&morvith::PreparedFDistribution::upperQuantile), p);
      return 0.0;
    });
  }
  return h.value();
}

}  // namespace

int main() {
  const std::uint64_t hashes[] = {central(1, 12000), noncentral(2, 3000), prepared(3, 300, 20)};
  const char* names[] = {"FDistribution", "NoncentralFDistribution", "PreparedFDistribution"};
  Fnv1a total;
  for (int i = 0; i < 3; ++i) {
    std::printf("%-24s %016llx\n", names[i], static_cast<unsigned long long>(hashes[i]));
    total.bytes(&hashes[i], sizeof hashes[i]);
  }
  std::printf("same bits: %016llx\n", static_cast<unsigned long long>(total.value()));
}
