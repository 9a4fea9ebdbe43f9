# Reference for the BFGS build on the demo credit table: the recoded matrix the window
# builds with validation 0 and CreditCards categorical (14 columns, 10,000 records, as the
# test exports it: one line per record, the columns then the target), fitted by
# LogisticRegression(penalty=None, solver="lbfgs") with a tight tolerance; the Gini
# (2 roc_auc_score - 1) and RMS error of its probabilities on every record.
# Run: /usr/bin/python3 bfgs_credit.py matrix.csv   (Debian 12, scikit-learn 1.2.1)
import sys
import numpy as np
from sklearn.linear_model import LogisticRegression
from sklearn.metrics import roc_auc_score

data = np.loadtxt(sys.argv[1], delimiter=",")
X, y = data[:, :-1], data[:, -1]
# On the raw columns lbfgs stops early (its line search fails on the near-collinear
# dummies); on standardised columns it converges, and the coefficients are mapped back.
mean, sd = X.mean(0), X.std(0)
fit = LogisticRegression(penalty=None, solver="lbfgs", tol=1e-12, max_iter=100000).fit((X - mean) / sd, y)
b = fit.coef_[0] / sd
b0 = fit.intercept_[0] - np.sum(b * mean)
print("coef", ", ".join("%.10f" % v for v in np.concatenate([[b0], b])))
p = 1 / (1 + np.exp(-(b0 + X @ b)))
print("gini %.10f rms %.10f" % (2 * roc_auc_score(y, p) - 1, np.sqrt(np.mean((p - y) ** 2))))
