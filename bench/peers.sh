#!/usr/bin/env bash
# Per-element times of R's and SciPy's vectorised F distribution (pf/qf,
# f.sf/f.ppf; f.isf only makes the inputs) on the inputs bench_prepared uses: a million upper tails and a
# million quantiles at each pair of degrees of freedom, tails from 1 down to
# 1e-300. Each peer runs only where it is installed; this reports figures, it
# checks nothing.
# Usage: bench/peers.sh
set -euo pipefail
pairs="1,1 2,10 5,10 3,100 10,10 30,3 0.5,8 100,1e4 1e4,1e4 1e6,1e6 0.01,5 2,1e8"

if command -v Rscript >/dev/null; then
  Rscript --vanilla - $pairs <<'R'
set.seed(11)
for (pair in commandArgs(trailingOnly = TRUE)) {
  df <- as.numeric(strsplit(pair, ",")[[1]])
  target <- exp(log(1e-300) * runif(1e6) * runif(1e6))
  F <- qf(pmin(target, 0.5), df[1], df[2], lower.tail = FALSE)
  tail <- system.time(p <- pf(F, df[1], df[2], lower.tail = FALSE))[["elapsed"]]
  quant <- system.time(q <- qf(target, df[1], df[2]))[["elapsed"]]
  cat(sprintf("R %s: upper tail %.0f ns, quantile %.0f ns per element\n", pair, tail * 1e3, quant * 1e3))
}
R
else
  echo "R: not installed, skipped"
fi

python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c "import scipy" 2>/dev/null; then python=$candidate; break; fi
done
if [ -n "$python" ]; then
  "$python" - $pairs <<'PY'
import sys, time
import numpy as np
from scipy.stats import f
rng = np.random.default_rng(11)
for pair in sys.argv[1:]:
    df1, df2 = (float(v) for v in pair.split(","))
    target = np.exp(np.log(1e-300) * rng.random(10**6) * rng.random(10**6))
    F = f.isf(np.minimum(target, 0.5), df1, df2)
    start = time.perf_counter(); f.sf(F, df1, df2); tail = time.perf_counter() - start
    start = time.perf_counter(); f.ppf(target, df1, df2); quant = time.perf_counter() - start
    print(f"SciPy {pair}: upper tail {tail * 1e3:.0f} ns, quantile {quant * 1e3:.0f} ns per element")
PY
else
  echo "SciPy: not installed, skipped"
fi
