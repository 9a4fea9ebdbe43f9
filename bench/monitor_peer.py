#!/usr/bin/python3
# The monitor benchmark's peer, from the same arrays: Gini (2 AUC - 1), K-S and 10-bin lift
# per cohort and ungrouped by scikit-learn, scipy and pandas; then the score bands at 5 % and
# 1 % (cumulative class counts, one searchsorted per class and band, ties never split), the
# least-absolute-deviation log-odds line of the 5 % bands (scipy linprog) and the 20-bin
# distribution (pd.cut and groupby). Reads the raw float64 file written by monitor_bench
# (score, bad 0/1, group 0..4 per record) and prints "seconds figures bands" (wall, then the
# same two as processor seconds) and one line per figure: figures c gini ks / bands5 c odds... / bands1 c odds... / line c sad / dist c counts.
import sys, time
import numpy as np
import pandas as pd
from scipy.optimize import linprog
from scipy.stats import ks_2samp
from sklearn.metrics import roc_auc_score

data = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 3)
nbins = int(sys.argv[2]) if len(sys.argv) > 2 else 10
dist_bins = 20

start, cpu = time.perf_counter(), time.process_time()
frame = pd.DataFrame({'score': data[:, 0], 'bad': data[:, 1].astype(int), 'group': data[:, 2].astype(int)})
cohorts = [part for _, part in frame.groupby('group')] + [frame]
figures = []
for c, part in enumerate(cohorts):
    s = part.score.to_numpy(); bad = part.bad.to_numpy()
    gini = 2 * roc_auc_score(bad, s) - 1  # bads get high scores
    ks = ks_2samp(s[bad == 1], s[bad == 0]).statistic
    k = len(s) // nbins + 1
    b = np.minimum(np.ceil(pd.Series(s).rank(method='first').to_numpy() / k), nbins)
    pd.Series(bad).groupby(b).mean() / bad.mean()
    figures.append((c, gini, ks))
figure_seconds, figure_cpu = time.perf_counter() - start, time.process_time() - cpu


def bands(s, bad, percent):
    """(median score, odds) of the bands over s (in pass order), bad 1 / good 0."""
    n = len(s)
    cb = np.cumsum(bad); cg = np.arange(1, n + 1) - cb
    gq = max(1, round((n - cb[-1]) * percent / 100)); bq = max(1, round(cb[-1] * percent / 100))
    # The last position of each run of equal scores, so that a band never splits one.
    run_end = np.r_[np.nonzero(s[1:] != s[:-1])[0], n - 1]
    out = []
    begin = 0
    while begin < n:
        g0 = cg[begin - 1] if begin else 0; b0 = cb[begin - 1] if begin else 0
        j = max(np.searchsorted(cg, g0 + gq + 1), np.searchsorted(cb, b0 + bq + 1))
        if j >= n:
            j = n - 1
            g = cg[j] - g0; b = cb[j] - b0
            if g < 1 or b < 1:
                break
        else:
            j = run_end[np.searchsorted(run_end, j)]
            g = cg[j] - g0; b = cb[j] - b0
        med = round((begin + 1 + j + 1) / 2) - 1
        out.append((s[med], g / b))
        begin = j + 1
    return out


def lad(x, y):
    n = len(x)
    # a + b x + u - v = y, minimise sum(u + v)
    a_eq = np.hstack([np.ones((n, 1)), x.reshape(-1, 1), np.eye(n), -np.eye(n)])
    cost = np.r_[0, 0, np.ones(2 * n)]
    res = linprog(cost, A_eq=a_eq, b_eq=y, bounds=[(None, None)] * 2 + [(0, None)] * (2 * n), method='highs')
    return res.fun


start, cpu = time.perf_counter(), time.process_time()
lines = []
edges = np.linspace(-1, 1, dist_bins + 1)
for c, part in enumerate(cohorts):
    ordered = part.sort_values('score', kind='mergesort')
    s = ordered.score.to_numpy(); bad = ordered.bad.to_numpy()
    for percent in (5, 1):
        forward = bands(s, bad, percent)
        backward = bands(s[::-1], bad[::-1], percent)
        lines.append('bands%d %d %s' % (percent, c, ' '.join('%.17g' % o for _, o in forward + backward)))
        if percent == 5:
            pts = sorted(forward + backward, key=lambda p: p[0])
            x = np.array([p[0] for p in pts]); y = 0.1 * np.log2(np.array([p[1] for p in pts]))
            lines.append('line %d %.17g' % (c, lad(x, y)))
    cut = pd.cut(part.score, edges, right=True, include_lowest=True)
    counts = part.groupby([cut, part.bad], observed=False).size().unstack(fill_value=0)
    all_counts = counts.sum(axis=1).to_numpy(); high = counts.get(1, pd.Series(0, index=counts.index)).to_numpy()
    lines.append('dist %d %s %s' % (c, ' '.join(map(str, all_counts)), ' '.join(map(str, high))))
band_seconds, band_cpu = time.perf_counter() - start, time.process_time() - cpu

print('seconds %.6f %.6f %.6f %.6f' % (figure_seconds, band_seconds, figure_cpu, band_cpu))
for c, gini, ks in figures:
    print('figures %d %.17g %.17g' % (c, gini, ks))
for line in lines:
    print(line)
