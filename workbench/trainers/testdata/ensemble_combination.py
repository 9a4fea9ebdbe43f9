# Reference for the ensemble combination: member scores k/256 (float32, ties on purpose)
# of N = 60 patterns, the seven rule columns in float32 (sums in float64), each column's
# Gini |2 roc_auc_score - 1|, the members by ascending Gini and the greedy weights.
# Run: /usr/bin/python3 ensemble_combination.py   (Debian 12, numpy 1.24, scikit-learn 1.2.1)
import numpy as np
from sklearn.metrics import roc_auc_score

N = 60

def target(p):
    return 1 if (p * 7) % 5 < 2 else 0

def score(p, m):
    return np.float32((target(p) * 24 + (p * 31 + m * 17 + p * m * 13) % 200) / 256.0)

def gini(col, y):
    return abs(2 * roc_auc_score(y, np.asarray(col, dtype=np.float64)) - 1)

def half_even(x):
    return int(np.round(x))  # numpy rounds halves to even

def combine(M):
    y = np.array([target(p) for p in range(1, N + 1)])
    S = np.array([[score(p, m) for m in range(1, M + 1)] for p in range(1, N + 1)], dtype=np.float32)
    h, q = half_even(M / 2), half_even(M / 4)
    T = 10 if M > 10 else h
    hi = min(q + h, M)
    lo = 1 if (q > hi or q < 1) else q
    R = np.zeros((N, 7), dtype=np.float32)
    for p in range(N):
        row = S[p].astype(np.float64)
        R[p, 0] = np.float32(row.sum() / M)
        srt = np.sort(S[p])
        R[p, 1] = srt[h - 1]
        R[p, 2] = np.float32(srt[lo - 1:hi].astype(np.float64).sum() / (hi - lo + 1))
    ranks = np.zeros((N, M), dtype=np.int64)
    for m in range(M):
        col = S[:, m]
        order = np.argsort(col, kind="stable")
        r = 1
        for k in range(N):
            if k > 0 and col[order[k]] != col[order[k - 1]]:
                r = k + 1
            ranks[order[k], m] = r
    R[:, 6] = (ranks.sum(axis=1) / (N * M)).astype(np.float32)
    member_gini = [gini(S[:, m], y) for m in range(M)]
    order = np.argsort(member_gini, kind="stable")  # member index, lowest Gini first
    top = order[M - T:]
    s = S[:, top].astype(np.float64).sum(axis=1)
    R[:, 3] = (s / T).astype(np.float32)
    run = s.astype(np.float32)
    weights = np.zeros(M)
    weights[top] = 1
    best = gini(R[:, 3], y)
    W = T
    previous = -1
    while True:
        chosen = -1
        for k in range(M - 1, -1, -1):
            if k == previous:
                continue
            g = gini(S[:, order[k]].astype(np.float64) + run.astype(np.float64), y)
            if g > best:
                best, chosen = g, k
        if chosen < 0:
            break
        W += 1
        run = (run.astype(np.float64) + S[:, order[chosen]].astype(np.float64)).astype(np.float32)
        weights[order[chosen]] += 1
        previous = chosen
    R[:, 4] = (run.astype(np.float64) / W).astype(np.float32)
    for p in range(N):
        entries = np.repeat(S[p].astype(np.float64), weights.astype(int))
        tot = entries.sum()
        R[p, 5] = np.float32(tot / 2 if W == 2 else (tot - entries.min() - entries.max()) / (W - 2))
    ginis = [member_gini[i] for i in order] + [gini(R[:, c], y) for c in range(7)]
    print("M", M, "T", T, "W", W)
    print("order", "{" + ", ".join(str(i + 1) for i in order) + "}")
    print("gini", "{" + ", ".join("%.12f" % g for g in ginis) + "}")
    print("weights", "{" + ", ".join("%g" % w for w in weights) + "}")
    for p in (0, 17, 59):
        print("rules p%d" % (p + 1), "{" + ", ".join("%.9g" % v for v in R[p]) + "}")

combine(3)
combine(4)
combine(5)
combine(11)
