#!/usr/bin/env python3
"""Writes Assets/GameAssets/Models/Vox_RedBloodCell.obj, the particle model: a red cell built of
cubes, a disc thicker at its rim than at its dimpled centre. Only the faces between a filled and
an empty cell of the voxel grid are written, each as two triangles wound counter-clockwise seen
from outside, with texture coordinates and normals. Run from the repository root."""

import math
import os

OUT = os.path.join("Assets", "GameAssets", "Models", "Vox_RedBloodCell.obj")
RADIUS = 8  # voxels from the centre to the rim
VOXEL = 0.1  # edge of one cube


def half_height(r):
    """Half the cell's thickness at distance r from its axis, in voxels (the biconcave profile
    of a resting red cell, scaled to the radius)."""
    s = min(r / RADIUS, 1.0)
    h = math.sqrt(max(0.0, 1.0 - s * s)) * (0.207 + 2.003 * s * s - 1.123 * s ** 4)
    return max(1, round(h * RADIUS * 0.6))


def voxels():
    filled = set()
    for x in range(-RADIUS, RADIUS):
        for z in range(-RADIUS, RADIUS):
            r = math.hypot(x + 0.5, z + 0.5)
            if r > RADIUS:
                continue
            h = half_height(r)
            for y in range(-h, h):
                filled.add((x, y, z))
    return filled


# Each face: the neighbour's direction (its normal) and two axes spanning it, u to the right and
# v up seen from outside.
FACES = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
         ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
         ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]


def main():
    filled = voxels()
    v, vt, vn, f = [], [], [], []
    for cell in sorted(filled):
        centre = tuple(c + 0.5 for c in cell)
        for n, u, w in FACES:
            if tuple(cell[i] + n[i] for i in range(3)) in filled:
                continue
            first = len(v) + 1  # OBJ indices start at 1
            for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = tuple((centre[i] + 0.5 * (n[i] + su * u[i] + sw * w[i])) * VOXEL
                          for i in range(3))
                v.append(p)
                vt.append(((su + 1) / 2, (sw + 1) / 2))
                vn.append(n)
            f.append((first, first + 1, first + 2))
            f.append((first, first + 2, first + 3))
    with open(OUT, "w", newline="\n") as out:
        out.write("# A voxel red blood cell: %d cubes, %d faces. Written by "
                  "tools/generate_red_blood_cell.py.\n" % (len(filled), len(f) // 2))
        out.write("o RedBloodCell\n")
        for p in v:
            out.write("v %.2f %.2f %.2f\n" % p)
        for uv in vt:
            out.write("vt %g %g\n" % uv)
        for n in vn:
            out.write("vn %d %d %d\n" % n)
        for face in f:
            out.write("f " + " ".join(f"{i}/{i}/{i}" for i in face) + "\n")


if __name__ == "__main__":
    main()
