#!/usr/bin/python3
"""Renders the viewer benchmark's points with matplotlib (Agg) and prints the median
seconds of one frame. Arguments: the points file (float32 x, y, z and uint8 r, g, b, a
per point), the frame count, marker area in points squared."""
import sys
import time

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

path, frames, area = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
points = np.fromfile(path, dtype=[("xyz", "<f4", 3), ("rgba", "u1", 4)])
xyz = points["xyz"]
rgba = points["rgba"].astype(np.float64) / 255.0

fig = plt.figure(figsize=(5, 3), dpi=100)  # 500 x 300 pixels
ax = fig.add_subplot(projection="3d")
ax.scatter(xyz[:, 0], xyz[:, 1], xyz[:, 2], c=rgba, s=area, depthshade=False, linewidths=0)
ax.set_xlim(-1, 1)
ax.set_ylim(-1, 1)
ax.set_zlim(-1, 1)
# The viewer's Home eye (-4, -3, 2) looking at the origin.
ax.view_init(elev=np.degrees(np.arctan2(2, 5)), azim=np.degrees(np.arctan2(-3, -4)))
fig.canvas.draw()  # first draw builds the caches
times, processor = [], []
for _ in range(frames):
    start, cpu = time.perf_counter(), time.process_time()
    fig.canvas.draw()
    times.append(time.perf_counter() - start)
    processor.append(time.process_time() - cpu)
assert fig.canvas.buffer_rgba().shape[:2] == (300, 500)
print(f"{float(np.median(times)):.6f} {float(np.median(processor)):.6f}")
