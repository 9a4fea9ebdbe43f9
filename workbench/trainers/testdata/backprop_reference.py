# Reference figures for the trainer tests: a 60 x 3 matrix with a logistic target, every
# fourth pattern (from the first) in the validation set.
# Run: /usr/bin/python3 backprop_reference.py   (Debian 12, scikit-learn 1.2.1)
import numpy as np
from sklearn.linear_model import LogisticRegression
from sklearn.metrics import roc_auc_score

rng = np.random.default_rng(20261215)
n = 60
X = np.round(rng.normal(size=(n, 3)), 3)
eta = -0.4 + 1.2 * X[:, 0] - 0.8 * X[:, 1] + 0.3 * X[:, 2]
y = (rng.uniform(size=n) < 1 / (1 + np.exp(-eta))).astype(int)
valid = np.arange(n) % 4 == 0
train = ~valid

def show(name, a, fmt="%.3f"):
    print(name, "{" + ", ".join(fmt % v for v in a) + "}")

show("x1", X[:, 0]); show("x2", X[:, 1]); show("x3", X[:, 2]); show("y", y, "%d")
fit = LogisticRegression(penalty=None, solver="lbfgs", tol=1e-12, max_iter=100000).fit(X[train], y[train])
coef = np.concatenate([fit.intercept_, fit.coef_[0]])
show("coef", coef, "%.10f")
for name, rows in (("train", train), ("valid", valid)):
    p = fit.predict_proba(X[rows])[:, 1]
    print(name, "gini %.10f rms %.10f" % (2 * roc_auc_score(y[rows], p) - 1, np.sqrt(np.mean((p - y[rows]) ** 2))))
