# Prints the reference table of AvHeat_test.cpp: run with Debian's /usr/bin/python3 (numpy).
import numpy as np
rng = np.random.default_rng(7)
p1 = np.round(rng.uniform(-0.95, 0.95, (3, 9)), 3).astype(np.float32)
p2 = np.round(rng.uniform(-0.95, 0.95, (3, 6)), 3).astype(np.float32)
# a shared cell: the first point of each class at one place
p2[:, 0] = p1[:, 0]
p1[:, 1] = p1[:, 0] + np.float32(0.004)
p1[:, 2] = p1[:, 0] - np.float32(0.003)
def cells(c, n):
    t = ((c + np.float32(1)) / np.float32(2)).astype(np.float64)
    return np.rint(t * (n - 1)).astype(int)
def heat(class_mode, ms, dist):
    n = (10 - ms) * 10
    f = 9/5 if class_mode else 5/9
    def counts(p):
        x, y, z = cells(p[0], n), cells(p[1], n), cells(p[2], n)
        bc = lambda a, b: np.bincount(a * n + b, minlength=n*n).reshape(n, n)
        return bc(x, y), bc(x, z), bc(z, y)   # [first, second]
    c1 = counts(p1)
    c2 = counts(p2) if class_mode else tuple(np.zeros((n, n), int) for _ in range(3))
    share = p1.shape[1] / (p1.shape[1] + p2.shape[1]) if class_mode else 0
    def value(a, b):
        if not class_mode: return a.astype(np.float32)
        tot = (a + b).astype(np.float64)
        with np.errstate(invalid='ignore', divide='ignore'):
            s = a / tot
            v = np.where(s > share, s * share, -(b / tot) * (1 - share))
        v[tot == 0] = 0
        return v.astype(np.float32)
    xy = np.zeros((n, n), np.float32); xz = np.zeros((n, n), np.float32); yz = np.zeros((n, n), np.float32)
    xy[:, ::-1] = value(c1[0], c2[0])           # xy[i, n-1-j] = v[i, j]
    if not dist:
        xz[:, :] = value(c1[1], c2[1])
        yz[::-1, ::-1] = value(c1[2], c2[2])
    grids = [xy] + ([] if dist else [xz, yz])
    for g in grids:
        d = g.astype(np.float64)
        r = np.where(d > 0, d ** f, np.where(d < 0, -((-d) ** f), 0.0))
        g[:] = r.astype(np.float32)
    hmax = max(float(g.max()) for g in grids); hmin = min(float(g.min()) for g in grids)
    for g in grids:
        d = g.astype(np.float64)
        if not class_mode: r = d / hmax + 0.1
        else: r = np.where(d > 0, d / hmax + 0.1, np.where(d < 0, -(d / hmin) - 0.1, 0.0))
        g[:] = r.astype(np.float32)
    bars = None
    if dist:
        cxy = c1[0] + c2[0]
        dx = cxy.sum(axis=1); dy = cxy.sum(axis=0)
        mx, my = dx.max(), dy.max()
        for i in range(n):
            for j in range(n):
                xz[i, j] = 1 if np.float32(dx[i] * n / mx) > j + 1 else 0
                yz[n-1-i, n-1-j] = 1 if np.float32(dy[j] * n / my) > i + 1 else 0
        bars = (xz.sum(axis=1).astype(int).tolist(), [int(yz[:, n-1-j].sum()) for j in range(n)], fl(xy.max()), fl(xy.min()))
    return n, xy, xz, yz, bars
def fl(v): return str(np.float32(v)) + 'f'
print('// points1 (axis, point):')
print(', '.join(fl(v) for v in p1.T.ravel()))
print('// points2:')
print(', '.join(fl(v) for v in p2.T.ravel()))
for cm in (False, True):
    for ms, dist in ((2, False), (3, False), (9, False), (3, True), (9, True)):
            n, xy, xz, yz, bars = heat(cm, ms, dist)
            empty = 0 if cm else 0.1
            out = []
            for name, g in (('0', xy), ('1', xz), ('2', yz)):
                if dist and name != '0': continue
                for i, j in zip(*np.nonzero(g != np.float32(empty))):
                    out.append('{%s, %d, %d, %s}' % (name, i, j, fl(g[i, j])))
            print('{%s, %d, %s, {%s}, ' % ('true' if cm else 'false', ms, 'true' if dist else 'false', ', '.join(out)), end='')
            if bars: print('{%s}, {%s}, %s, %s},' % (', '.join(map(str, bars[0])), ', '.join(map(str, bars[1])), bars[2], bars[3]))
            else: print('{}, {}, 0, 0},')
