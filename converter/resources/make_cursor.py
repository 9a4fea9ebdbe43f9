#!/usr/bin/python3
"""Draws h_point.cur: a 32x32 pointing hand (hot spot at the finger tip, 9,1)."""
import struct

SIZE = 32
rows = [
    "        ##              ",
    "       #..#             ",
    "       #..#             ",
    "       #..#             ",
    "       #..#             ",
    "       #..###           ",
    "       #..#..###        ",
    "       #..#..#..##      ",
    "       #..#..#..#.#     ",
    "   ##  #..#..#..#..#    ",
    "  #..# #...........#    ",
    "  #...##...........#    ",
    "   #...#...........#    ",
    "    #..............#    ",
    "    #..............#    ",
    "     #.............#    ",
    "     #............#     ",
    "      #...........#     ",
    "      #..........#      ",
    "       #.........#      ",
    "       #.........#      ",
    "       ###########      ",
]
pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
for y, row in enumerate(rows):
    for x, c in enumerate(row):
        if c == "#":
            pixels[y][x + 1] = (0, 0, 0, 255)
        elif c == ".":
            pixels[y][x + 1] = (255, 255, 255, 255)

xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
and_mask = b"".join(
    bytes(
        sum((0 if row[x * 8 + bit][3] else 1) << (7 - bit) for bit in range(8)) for x in range(SIZE // 8)
    )
    for row in reversed(pixels)
)
header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
image = header + xor + and_mask
directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 9, 1, len(image), 22)
with open("h_point.cur", "wb") as out:
    out.write(directory + image)
