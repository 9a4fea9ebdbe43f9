# Reference for the importance of a BFGS model on the demo credit table: the table recoded as
# the window does with validation 0 and CreditCards categorical (each input scaled to [-1, 1]
# over its range, a 0/1 flag per missing input, missing values set to the upper median of the
# scaled values, one 0/1 flag per CreditCards value but the largest), the maximum-likelihood
# logistic regression (as bfgs_credit.py), and permutation_importance with 50 repeats scored by
# roc_auc on every record. Printed as Gini (2 AUC - 1): the base, then per variable the mean
# drop and its standard deviation over the repeats, most important first.
# Run from the repository root: /usr/bin/python3 workbench/trainers/testdata/importance_credit.py
# (Debian 12: scikit-learn 1.2.1, numpy 1.24.2, pandas 1.5.3)
import os

import numpy as np
import pandas as pd
from sklearn.inspection import permutation_importance
from sklearn.linear_model import LogisticRegression
from sklearn.metrics import roc_auc_score

# The demos as committed (the main job retrains demos/ in place): the pristine copy of a configured build.
demos = os.environ.get("KOR_DEMOS_DIR", "build-test/pristine/demos")
d = pd.read_csv(os.path.join(demos, "credit.csv"))
columns = {}
for f in ["Age", "Income", "YearsAtAddress", "DelinquentPayments", "LoanAmount", "ShoeSize"]:
    x = d[f].to_numpy(float)
    lo, hi = np.nanmin(x), np.nanmax(x)
    z = 2 * (x - lo) / (hi - lo) - 1
    if np.isnan(z).any():
        columns[f + "_Missing"] = np.isnan(z).astype(float)
        s = np.sort(z[~np.isnan(z)])
        z[np.isnan(z)] = s[len(s) // 2]
    columns[f] = z
for v in sorted(d.CreditCards.unique())[:-1]:
    columns["CreditCards_%d" % v] = (d.CreditCards == v).to_numpy(float)
names = list(columns)
X, y = np.column_stack([columns[n] for n in names]), d.Bad.to_numpy()

# lbfgs converges on standardised columns; the fit is the same model on the raw ones.
mean, sd = X.mean(0), X.std(0)
scaled = LogisticRegression(penalty=None, solver="lbfgs", tol=1e-12, max_iter=100000).fit((X - mean) / sd, y)
model = LogisticRegression(penalty=None)
model.classes_ = scaled.classes_
model.coef_ = scaled.coef_ / sd
model.intercept_ = scaled.intercept_ - model.coef_ @ mean
print("base %.6f" % (2 * roc_auc_score(y, model.predict_proba(X)[:, 1]) - 1))
r = permutation_importance(model, X, y, scoring="roc_auc", n_repeats=50, random_state=0)
for i in np.argsort(-r.importances_mean):
    print('{"%s", %.6f, %.6f},' % (names[i], 2 * r.importances_mean[i], 2 * r.importances_std[i]))
