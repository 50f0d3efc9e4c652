#!/usr/bin/env python3
"""Writes the engine's built-in source models, Assets/GameAssets/Models/BasicModels/
{cube,cylinder,sphere}.obj: positions, texture coordinates and normals, triangles wound
counter-clockwise seen from outside. Run from the repository root."""

import math
import os

OUT = os.path.join("Assets", "GameAssets", "Models", "BasicModels")


class Obj:
    def __init__(self):
        self.v, self.vt, self.vn, self.f = [], [], [], []

    def vertex(self, p, uv, n):
        self.v.append(p)
        self.vt.append(uv)
        self.vn.append(n)
        return len(self.v)  # OBJ indices start at 1

    def tri(self, a, b, c):
        self.f.append((a, b, c))

    def write(self, name, comment):
        with open(os.path.join(OUT, name), "w", newline="\n") as out:
            out.write(f"# {comment}\n")
            for p in self.v:
                out.write("v %.6f %.6f %.6f\n" % p)
            for uv in self.vt:
                out.write("vt %.6f %.6f\n" % uv)
            for n in self.vn:
                out.write("vn %.6f %.6f %.6f\n" % n)
            for face in self.f:
                out.write("f " + " ".join(f"{i}/{i}/{i}" for i in face) + "\n")


def cube():
    obj = Obj()
    # Each face: its normal and two axes spanning it (u to the right, v up, seen from outside).
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    for n, u, v in faces:
        corners = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = tuple(0.5 * (n[i] + su * u[i] + sv * v[i]) for i in range(3))
            corners.append(obj.vertex(p, ((su + 1) / 2, (sv + 1) / 2), n))
        obj.tri(corners[0], corners[1], corners[2])
        obj.tri(corners[0], corners[2], corners[3])
    obj.write("cube.obj", "Unit cube centred on the origin.")


def cylinder(segments=32):
    obj = Obj()
    ring = []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        x, z = math.sin(a), math.cos(a)
        n = (x, 0.0, z)
        bottom = obj.vertex((0.5 * x, -0.5, 0.5 * z), (i / segments, 0.0), n)
        top = obj.vertex((0.5 * x, 0.5, 0.5 * z), (i / segments, 1.0), n)
        ring.append((bottom, top))
    for i in range(segments):
        b0, t0 = ring[i]
        b1, t1 = ring[i + 1]
        obj.tri(b0, b1, t1)
        obj.tri(b0, t1, t0)
    for y, n in ((0.5, (0.0, 1.0, 0.0)), (-0.5, (0.0, -1.0, 0.0))):
        centre = obj.vertex((0.0, y, 0.0), (0.5, 0.5), n)
        rim = []
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            x, z = math.sin(a), math.cos(a)
            rim.append(obj.vertex((0.5 * x, y, 0.5 * z), (0.5 + 0.5 * x, 0.5 + 0.5 * z), n))
        for i in range(segments):
            if y > 0:
                obj.tri(centre, rim[i], rim[i + 1])
            else:
                obj.tri(centre, rim[i + 1], rim[i])
    obj.write("cylinder.obj", "Cylinder of radius 0.5 and height 1 along y, centred on the origin.")


def sphere(slices=32, stacks=16):
    obj = Obj()
    grid = []
    for j in range(stacks + 1):
        phi = math.pi * j / stacks  # 0 at the top
        row = []
        for i in range(slices + 1):
            theta = 2 * math.pi * i / slices
            n = (math.sin(phi) * math.sin(theta), math.cos(phi), math.sin(phi) * math.cos(theta))
            p = tuple(0.5 * c for c in n)
            row.append(obj.vertex(p, (i / slices, 1.0 - j / stacks), n))
        grid.append(row)
    for j in range(stacks):
        for i in range(slices):
            a, b = grid[j][i], grid[j][i + 1]
            c, d = grid[j + 1][i], grid[j + 1][i + 1]
            if j > 0:
                obj.tri(a, c, d)
            if j < stacks - 1:
                obj.tri(a, d, b)
    obj.write("sphere.obj", "Sphere of radius 0.5 centred on the origin.")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    cube()
    cylinder()
    sphere()
