// NoncentralFDistribution's stated costs, counted through its work overloads
// (TailWork, QuantileWork) over the mpmath reference rows: the anchors,
// re-anchorings and Poisson terms of each tail and the steps of each quantile
// search. A looser re-anchoring depth or quantile stop moves the answers by
// less than the class's own error against mpmath, so accuracy tests cannot see
// it; what it changes is the work. The totals are held within 3 % of this
// build's counts both ways (more work is a costlier walk or search, less a
// looser stop or a walk that should have been anchored again and was not),
// the largest per row within 3 % too, and a few rows on which each such
// change shows are held row by row. Every message names the row, the counts
// expected and measured, and the answer against the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fdist/f_distribution.h"
#include "reference/ncf_reference.h"
#include "test_support.h"

namespace {

using morvith::NoncentralFDistribution;
using TailWork = NoncentralFDistribution::TailWork;
using QuantileWork = NoncentralFDistribution::QuantileWork;

constexpr double kWithin = 0.03;

// A total or maximum within 3 % of this build's count, either way; where shows
// the row that holds the largest count.
void expectNear(long got, long measured, const char* what, const std::string& where) {
  EXPECT_GE(got, measured * (1.0 - kWithin)) << what << ": measured " << got << ", expected " << measured
                                             << " within 3 %: less work; a looser stop? " << where;
  EXPECT_LE(got, measured * (1.0 + kWithin))
      << what << ": measured " << got << ", expected " << measured << " within 3 %: more work. " << where;
}

// The smaller tail of a reference row, as the class sums it, and the
// reference's.
struct Answer {
  double got, want;
  std::string text() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "answer %.17g against the reference %.17g (relative %.3g)", got, want,
                  (got - want) / want);
    return buf;
  }
};
Answer smallerTail(const NoncentralCdfRow& r, TailWork& work) {
  const morvith::Tails t = NoncentralFDistribution(r.df1, r.df2, r.lambda).both(r.F, work);
  return r.Q < r.P ? Answer{t.upper, r.Q} : Answer{t.lower, r.P};
}

std::string counts(const TailWork& w) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d anchors, %d re-anchorings, %d estimates, %ld terms", w.anchors, w.reanchorings,
                w.estimates, w.terms);
  return buf;
}
std::string counts(const QuantileWork& w) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%d tails (%d Newton, %d secant, %d bisection steps, %d edge tries), %ld terms",
                w.tails, w.newtonSteps, w.secantSteps, w.bisections, w.edgeTries, w.tailWork.terms);
  return buf;
}

TEST(NoncentralWork, TailsOverTheReferenceRows) {
  long anchors = 0, reanchorings = 0, restarts = 0, estimates = 0, terms = 0, rows = 0;
  TailWork largest;
  std::string largestAt;
  auto count = [&](const NoncentralCdfRow& r, bool secondAnchor) {
    const std::string row = name(r.df1, r.df2, r.lambda, r.F);
    SCOPED_TRACE(row);
    TailWork work;
    const Answer answer = smallerTail(r, work);
    // The overload answers as the plain call does.
    const morvith::Tails plain = NoncentralFDistribution(r.df1, r.df2, r.lambda).both(r.F);
    EXPECT_EQ(answer.got, r.Q < r.P ? plain.upper : plain.lower);
    // The second table's far tails lie more than 100 nats above the mode's
    // term: each is summed from an anchor of its own below its largest term.
    if (secondAnchor) {
      EXPECT_EQ(work.reanchorings, 1) << row << ", a far tail anchored again: expected 1 re-anchoring, measured "
                                      << counts(work) << "; " << answer.text();
    }
    ++rows;
    anchors += work.anchors;
    reanchorings += work.reanchorings;
    restarts += work.restarts;
    estimates += work.estimates;
    terms += work.terms;
    if (work.terms > largest.terms) {
      largest = work;
      largestAt = "The most terms: " + counts(work) + " at " + row + ", " + answer.text();
    }
  };
  for (const NoncentralCdfRow& r : kNoncentralCdfRows) count(r, false);
  for (const NoncentralCdfRow& r : kNoncentralAnchorRows) count(r, true);
  std::printf("tails over %ld rows: %ld anchors, %ld re-anchorings, %ld restarts, %ld estimates, %ld terms; %s\n", rows,
              anchors, reanchorings, restarts, estimates, terms, largestAt.c_str());
  expectNear(anchors, 97, "anchors", largestAt);
  expectNear(reanchorings, 31, "re-anchorings", largestAt);
  expectNear(estimates, 1441, "estimates of terms", largestAt);
  expectNear(terms, 34238, "Poisson terms", largestAt);
  expectNear(largest.terms, 2330, "the most terms of a row", largestAt);
  EXPECT_EQ(restarts, 0);

  // Rows on which the depth of re-anchoring shows: far tails at lambda 1e4
  // and beyond, where the walk from the mode would be long, each summed from
  // 44 nats below its largest term (an anchor deeper down walks more terms,
  // one never re-anchored walks more from the mode).
  struct Witness {
    NoncentralCdfRow row;
    int anchors, reanchorings;
    long terms;
  };
  const Witness witnesses[] = {
      {kNoncentralAnchorRows[1], 2, 1, 2330},
      {kNoncentralAnchorRows[4], 2, 1, 1526},
      {kNoncentralCdfRows[20], 2, 1, 1580},
  };
  for (const Witness& w : witnesses) {
    const std::string row = name(w.row.df1, w.row.df2, w.row.lambda, w.row.F);
    SCOPED_TRACE(row);
    TailWork work;
    const Answer answer = smallerTail(w.row, work);
    const std::string detail = row + ": expected " + std::to_string(w.anchors) + " anchors, " +
                               std::to_string(w.reanchorings) + " re-anchorings, " + std::to_string(w.terms) +
                               " terms (within 3 %); measured " + counts(work) + "; " + answer.text();
    EXPECT_EQ(work.anchors, w.anchors) << detail;
    EXPECT_EQ(work.reanchorings, w.reanchorings) << detail;
    EXPECT_NEAR(work.terms, w.terms, kWithin * w.terms) << detail;
  }
}

TEST(NoncentralWork, QuantilesOverTheReferenceRows) {
  // The quantile rows, and the tail rows as round trips: the smaller tail of
  // each (from 1e-305 up) as a target, whose root is the row's F.
  long tails = 0, newton = 0, secant = 0, bisections = 0, edges = 0, densities = 0, terms = 0, searches = 0;
  int largest = 0;
  std::string largestAt;
  auto count = [&](double df1, double df2, double lambda, double target, bool upper, double F) {
    const std::string row = name(df1, df2, lambda, target) + (upper ? " upper" : " lower");
    SCOPED_TRACE(row);
    const NoncentralFDistribution d(df1, df2, lambda);
    QuantileWork work;
    const double got = upper ? d.upperQuantile(target, work) : d.quantile(target, work);
    EXPECT_EQ(got, upper ? d.upperQuantile(target) : d.quantile(target));
    ++searches;
    tails += work.tails;
    newton += work.newtonSteps;
    secant += work.secantSteps;
    bisections += work.bisections;
    edges += work.edgeTries;
    densities += work.densities;
    terms += work.tailWork.terms;
    if (work.tails > largest) {
      largest = work.tails;
      largestAt = "The most tails: " + counts(work) + " at " + row + ", " + Answer{got, F}.text();
    }
  };
  for (const NoncentralQuantileRow& r : kNoncentralQuantileRows) count(r.df1, r.df2, r.lambda, r.target, r.upper, r.F);
  auto roundTrip = [&](const NoncentralCdfRow& r) {
    if (std::fmin(r.P, r.Q) >= 1e-305) count(r.df1, r.df2, r.lambda, std::fmin(r.P, r.Q), r.Q < r.P, r.F);
  };
  for (const NoncentralCdfRow& r : kNoncentralCdfRows) roundTrip(r);
  for (const NoncentralCdfRow& r : kNoncentralAnchorRows) roundTrip(r);
  std::printf(
      "quantiles over %ld searches: %ld tails (%ld Newton, %ld secant, %ld bisection steps, %ld edge tries), %ld "
      "densities, %ld terms; %s\n",
      searches, tails, newton, secant, bisections, edges, densities, terms, largestAt.c_str());
  expectNear(tails, 364, "tail evaluations", largestAt);
  expectNear(secant, 255, "secant steps", largestAt);
  expectNear(newton, 89, "Newton steps", largestAt);
  expectNear(terms, 188696, "Poisson terms", largestAt);
  expectNear(largest, 8, "the most tails of a search", largestAt);
  EXPECT_EQ(bisections, 0);

  // Rows on which the secant's stop shows: on each, a secant step leaves from
  // |ln T - ln target| between 1e-12 and 1e-9, so the search evaluates once
  // more where a stop at 1e-9 would end it.
  struct Witness {
    NoncentralQuantileRow row;
    int tails, secantSteps;
  };
  const Witness witnesses[] = {
      {kNoncentralQuantileRows[0], 4, 3},
      {kNoncentralQuantileRows[10], 4, 3},
      {kNoncentralQuantileRows[12], 4, 2},
  };
  for (const Witness& w : witnesses) {
    const NoncentralQuantileRow& r = w.row;
    const std::string row = name(r.df1, r.df2, r.lambda, r.target) + (r.upper ? " upper" : " lower");
    SCOPED_TRACE(row);
    QuantileWork work;
    const NoncentralFDistribution d(r.df1, r.df2, r.lambda);
    const double got = r.upper ? d.upperQuantile(r.target, work) : d.quantile(r.target, work);
    const std::string detail = row + ": expected " + std::to_string(w.tails) + " tails, " +
                               std::to_string(w.secantSteps) + " secant steps; measured " + counts(work) + "; " +
                               Answer{got, r.F}.text();
    EXPECT_EQ(work.tails, w.tails) << detail;
    EXPECT_EQ(work.secantSteps, w.secantSteps) << detail;
  }
}

}  // namespace
