"""The tree benchmark's peer: scikit-learn's entropy tree with the given leaf count on the
benchmark's arrays; prints its fit time, leaf count and training Gini."""
import sys
import time

import numpy as np
from sklearn.metrics import roc_auc_score
from sklearn.tree import DecisionTreeClassifier

x = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, int(sys.argv[3]))
y = np.fromfile(sys.argv[2], dtype=np.float64)
start = time.perf_counter()
tree = DecisionTreeClassifier(criterion="entropy", max_leaf_nodes=int(sys.argv[4]), random_state=0).fit(x, y)
seconds = time.perf_counter() - start
gini = 2 * roc_auc_score(y, tree.predict_proba(x)[:, 1]) - 1
print(f"{seconds:.6f} {tree.get_n_leaves()} {gini:.6f}")
