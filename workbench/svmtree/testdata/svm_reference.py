#!/usr/bin/python3
# Decision values of saved SVM model files, evaluated with numpy from the files' own numbers
# by the kernel formulas, on a small fixture matrix. Prints the C++ table that
# SvmReferenceModels_test.h holds. Run: /usr/bin/python3 workbench/svmtree/testdata/svm_reference.py
import numpy as np

rng = np.random.RandomState(20261216)
D, NSV = 3, 4
PATTERNS = np.array([[0.5, -1.25, 3.0], [2.0, 0.0, -0.75], [-1.5, 4.5, 1.0], [0.0, 0.0, 0.0], [7.25, -3.5, 2.5]])


def g(x):
    return "%.15g" % x


def model_text(kernel, norm):
    """A machine as the engine writes it: kernel, a skipped value, gamma or degree, bias,
    nSV, (index, alpha) pairs, d, the support vectors, normalisation, a skipped value and
    (scale, offset) per input."""
    parts = [kernel, 0]
    if kernel == 1:
        parts.append(g(rng.uniform(0.1, 2.0)))
    if kernel == 2:
        parts.append(3)
    parts.append(g(rng.uniform(-1, 1)))
    parts.append(NSV)
    for i in range(NSV):
        parts += [i + 1, g(rng.uniform(-2, 2))]
    parts.append(D)
    parts += [g(v) for v in rng.uniform(-1.5, 1.5, NSV * D)]
    parts.append(norm)
    if norm > 0:
        parts.append(D)
        for j in range(D):
            parts += [g(rng.uniform(0.05, 0.8)), g(rng.uniform(-1, 1))]
    return " ".join(str(p) for p in parts)


def evaluate(text):
    v = [float(t) for t in text.split()]
    pos = 0

    def take():
        nonlocal pos
        pos += 1
        return v[pos - 1]

    kernel = int(take()); take()
    param = take() if kernel in (1, 2) else 0.0
    bias = take()
    nsv = int(take())
    alpha = np.array([(take(), take())[1] for _ in range(nsv)])
    d = int(take())
    sv = np.array([take() for _ in range(nsv * d)]).reshape(nsv, d)
    norm = int(take())
    x = PATTERNS.copy()
    if norm > 0:
        take()
        so = np.array([take() for _ in range(2 * d)]).reshape(d, 2)
        x = x * so[:, 0] + so[:, 1]
        if norm == 3:
            x = np.tanh(x)
    if nsv == 0:
        return np.full(len(x), bias)
    if kernel == 0:
        k = x @ sv.T
    elif kernel == 1:
        dist = ((x[:, None, :] - sv[None, :, :]) ** 2).sum(axis=2)
        k = np.exp(-param / d * dist)
    else:
        xx = (x * x).sum(axis=1)[:, None]
        yy = (sv * sv).sum(axis=1)[None, :]
        k = (x @ sv.T + d) ** param / np.sqrt((xx + d) ** param * (yy + d) ** param)
    return k @ alpha + bias


models = [model_text(k, n) for k in range(3) for n in range(5)]
models.append("2 0 3 0.625 0 3 0")  # no support vector: f = b
for text in models:
    values = ", ".join("%.17g" % f for f in evaluate(text))
    print('    {"%s",\n     {%s}},' % (text, values))
