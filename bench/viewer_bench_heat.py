# numpy's side of the viewer benchmark: the three heat grids of the class point sets
# (cells np.rint, counts np.bincount, class relativity, contrast and scaling in float32),
# timed over several runs; prints the median seconds. Debian's /usr/bin/python3.
import sys
import time
import numpy as np

p1 = np.fromfile(sys.argv[1], dtype=np.float32).reshape(-1, 3).T
p2 = np.fromfile(sys.argv[2], dtype=np.float32).reshape(-1, 3).T
n = int(sys.argv[3])
f = float(sys.argv[4])
runs = int(sys.argv[5])
dist = sys.argv[6] == "1"


def heat():
    def cells(c):
        return np.rint((c + np.float32(1)) / np.float32(2) * np.float64(n - 1)).astype(np.int64)

    def counts(p):
        x, y, z = cells(p[0]), cells(p[1]), cells(p[2])
        bc = lambda a, b: np.bincount(a * n + b, minlength=n * n).reshape(n, n)
        return bc(x, y), bc(x, z), bc(z, y)

    c1, c2 = counts(p1), counts(p2)
    share = p1.shape[1] / (p1.shape[1] + p2.shape[1])

    def value(a, b):
        tot = (a + b).astype(np.float64)
        with np.errstate(invalid="ignore", divide="ignore"):
            s = a / tot
            v = np.where(s > share, s * share, -(b / tot) * (1 - share))
        v[tot == 0] = 0
        return v.astype(np.float32)

    xy = value(c1[0], c2[0])[:, ::-1]
    grids = [xy] if dist else [xy, value(c1[1], c2[1]), value(c1[2], c2[2])[::-1, ::-1]]
    out = []
    for g in grids:
        d = g.astype(np.float64)
        with np.errstate(invalid="ignore"):
            out.append(np.where(d > 0, d ** f, np.where(d < 0, -((-d) ** f), 0.0)).astype(np.float32))
    hmax = max(float(g.max()) for g in out)
    hmin = min(float(g.min()) for g in out)
    res = []
    for g in out:
        d = g.astype(np.float64)
        res.append(np.where(d > 0, d / hmax + 0.1, np.where(d < 0, -(d / hmin) - 0.1, 0.0)).astype(np.float32))
    if dist:
        cxy = c1[0] + c2[0]
        dx, dy = cxy.sum(axis=1), cxy.sum(axis=0)
        j = np.arange(n)
        xz = ((dx * n / dx.max()).astype(np.float32)[:, None] > (j + 1)[None, :]).astype(np.float32)
        yz = ((dy * n / dy.max()).astype(np.float32)[None, :] > (j + 1)[:, None]).astype(np.float32)[::-1, ::-1]
        surface = res[0][:, ::-1].T.copy()
        res += [xz, yz, surface]
    return res


times, processor = [], []
heat()
for _ in range(runs):
    start, cpu = time.perf_counter(), time.process_time()
    heat()
    times.append(time.perf_counter() - start)
    processor.append(time.process_time() - cpu)
times.sort()
processor.sort()
print(times[len(times) // 2], processor[len(processor) // 2])
