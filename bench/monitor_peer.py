#!/usr/bin/python3
# The monitor benchmark's peer: Gini (2 AUC - 1), K-S and 10-bin lift per cohort and
# ungrouped, from the same arrays, by scikit-learn, scipy and pandas. Reads the raw float64
# file written by monitor_bench (score, bad 0/1, group 0..4 per record) and prints
# "seconds" and one line per cohort: cohort gini ks.
import sys, time
import numpy as np
import pandas as pd
from sklearn.metrics import roc_auc_score
from scipy.stats import ks_2samp

data = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 3)
nbins = int(sys.argv[2]) if len(sys.argv) > 2 else 10
start = time.perf_counter()
frame = pd.DataFrame({'score': data[:, 0], 'bad': data[:, 1].astype(int), 'group': data[:, 2].astype(int)})
out = []
cohorts = [(g, part) for g, part in frame.groupby('group')] + [(-1, frame)]
for g, part in cohorts:
    s = part.score.to_numpy(); bad = part.bad.to_numpy()
    gini = 2 * roc_auc_score(bad, s) - 1  # bads get high scores
    ks = ks_2samp(s[bad == 1], s[bad == 0]).statistic
    k = len(s) // nbins + 1
    b = np.minimum(np.ceil(pd.Series(s).rank(method='first').to_numpy() / k), nbins)
    lift = pd.Series(bad).groupby(b).mean() / bad.mean()
    out.append((g, gini, ks, len(lift)))
seconds = time.perf_counter() - start
print('seconds %.6f' % seconds)
for g, gini, ks, bins in out:
    print('%d %.17g %.17g %d' % (g, gini, ks, bins))
