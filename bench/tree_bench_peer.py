"""The tree benchmark's peer: scikit-learn's entropy tree with the given leaf count on the
benchmark's arrays, fitted `runs` times. Prints one line naming scikit-learn, numpy and the
BLAS numpy runs on, then one line per fit (wall seconds, leaf count, training Gini, processor
seconds of the whole process) and last the process's peak resident memory in kB."""
import contextlib
import io
import resource
import sys
import time

import numpy as np
import sklearn
from sklearn.metrics import roc_auc_score
from sklearn.tree import DecisionTreeClassifier


def blas_text():
    try:
        from threadpoolctl import threadpool_info
    except ImportError:
        threadpool_info = None
    if threadpool_info is not None:
        pools = [p for p in threadpool_info() if p.get("user_api") == "blas"]
        if pools:
            return "; ".join(
                f"{p.get('internal_api')} {p.get('version')} ({p.get('architecture')}, "
                f"{p.get('num_threads')} threads)" for p in pools)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        np.show_config()
    lines = [l.strip() for l in out.getvalue().splitlines() if "libraries" in l and "blas" in l.lower()]
    return lines[0] if lines else "unknown"


x = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, int(sys.argv[3]))
y = np.fromfile(sys.argv[2], dtype=np.float64)
leaves = int(sys.argv[4])
runs = int(sys.argv[5]) if len(sys.argv) > 5 else 1
print(f"scikit-learn {sklearn.__version__}, numpy {np.__version__}, BLAS {blas_text()}", flush=True)
for _ in range(runs):
    start, processor_start = time.perf_counter(), time.process_time()
    tree = DecisionTreeClassifier(criterion="entropy", max_leaf_nodes=leaves, random_state=0).fit(x, y)
    seconds, processor = time.perf_counter() - start, time.process_time() - processor_start
    gini = 2 * roc_auc_score(y, tree.predict_proba(x)[:, 1]) - 1
    print(f"{seconds:.6f} {tree.get_n_leaves()} {gini:.6f} {processor:.6f}", flush=True)
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
