#!/usr/bin/env python3
"""Writes the voxel source models of the game (OBJ files under Assets/GameAssets/Models/) and,
given the built model converter, turns each into the ".model" file that scenes and prefabs
name. Run from the repository root:

    python3 tools/generate_voxel_models.py                          # OBJ sources only
    python3 tools/generate_voxel_models.py --convert build/model_converter

A model is one row of MODELS: its id (the name stored in the ".model" file), the OBJ source it
is converted from, the function that builds the source (None when another tool writes it) and
whether the converter normalises it (centred on its box, box diagonal 2). A new model (a digit,
a crate, a broken and a fixed object) is a function returning a voxel set and one more row."""

import argparse
import importlib.util
import math
import os
import subprocess
import sys

MODELS_DIR = os.path.join("Assets", "GameAssets", "Models")
TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))

# Each face of a voxel: the neighbour's direction (its normal) and two axes spanning it, u to
# the right and v up seen from outside, so that (0, 1, 2) and (0, 2, 3) wind counter-clockwise.
FACES = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
         ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
         ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]


def write_voxel_obj(path, name, filled, voxel, comment):
    """Writes the surface of a set of filled grid cells (integer x, y, z; cell (i, j, k) spans
    i..i+1 and so on, times voxel) as an OBJ: only faces between a filled and an empty cell,
    two triangles each, with texture coordinates and normals. The output depends only on the
    set, so a rerun writes the same bytes."""
    v, vt, vn, f = [], [], [], []
    for cell in sorted(filled):
        for n, u, w in FACES:
            if tuple(cell[i] + n[i] for i in range(3)) in filled:
                continue
            first = len(v) + 1  # OBJ indices start at 1
            for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = tuple((cell[i] + 0.5 + 0.5 * (n[i] + su * u[i] + sw * w[i])) * voxel
                          for i in range(3))
                v.append(p)
                vt.append(((su + 1) / 2, (sw + 1) / 2))
                vn.append(n)
            f.append((first, first + 1, first + 2))
            f.append((first, first + 2, first + 3))
    with open(path, "w", newline="\n") as out:
        out.write("# %s: %d cubes, %d faces. Written by tools/generate_voxel_models.py.\n"
                  % (comment, len(filled), len(f) // 2))
        out.write("o %s\n" % name)
        for p in v:
            out.write("v %s %s %s\n" % tuple(_number(c) for c in p))
        for uv in vt:
            out.write("vt %g %g\n" % uv)
        for n in vn:
            out.write("vn %d %d %d\n" % n)
        for face in f:
            out.write("f " + " ".join(f"{i}/{i}/{i}" for i in face) + "\n")


def _number(value):
    text = "%.4f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# --- shapes -------------------------------------------------------------------------------

def ball(radius):
    """The cells whose centres lie within radius of the origin; a grid of 2 x radius cells
    across, centred on the origin."""
    filled = set()
    for x in range(-radius, radius):
        for y in range(-radius, radius):
            for z in range(-radius, radius):
                if math.sqrt((x + 0.5) ** 2 + (y + 0.5) ** 2 + (z + 0.5) ** 2) <= radius:
                    filled.add((x, y, z))
    return filled


def vox_sphere(path):
    write_voxel_obj(path, "Sphere", ball(5), 0.1, "A voxel ball of radius 0.5")


def vox_red_blood_cell(path):
    # The particle system draws this source itself; its own tool writes it.
    spec = importlib.util.spec_from_file_location(
        "generate_red_blood_cell", os.path.join(TOOLS_DIR, "generate_red_blood_cell.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    assert os.path.normpath(module.OUT) == os.path.normpath(path)
    module.main()


# The digits of the switches' counters: a 5 x 7 pixel face each, two voxels deep.
DIGIT_GLYPHS = {
    0: [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    1: ["  #  ", " ##  ", "# #  ", "  #  ", "  #  ", "  #  ", "#####"],
    2: [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    3: ["#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "],
    4: ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
    5: ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    6: ["  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "],
    7: ["#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "],
    8: [" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "],
    9: [" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "],
}


def digit(value):
    """The cells of a digit's glyph, facing +z, rows from the top down, centred on x."""
    rows = DIGIT_GLYPHS[value]
    filled = set()
    for row, text in enumerate(rows):
        for column, mark in enumerate(text):
            if mark == "#":
                for depth in (-1, 0):
                    filled.add((column - 2, len(rows) - 1 - row, depth))
    return filled


def vox_digit(value):
    def make(path):
        write_voxel_obj(path, "Digit%d" % value, digit(value), 0.1,
                        "The digit %d, 5 x 7 cubes two deep" % value)
    return make


def digit_model_id(value):
    return "zero" if value == 0 else "Vox_Num%d" % value


# The machine a broken switch stands for: a plinth, a core and a cap on four corner posts. The
# broken one has lost most of its core and half its cap, yet keeps the same bounding box (the
# posts), so that both normalise to one size and swap in place.
def machine(broken):
    filled = set()
    for x in range(6):
        for z in range(6):
            filled.add((x, 0, z))
            if not broken or x + z < 5:
                filled.add((x, 5, z))
    for x, z in ((0, 0), (0, 5), (5, 0), (5, 5)):
        for y in range(1, 5):
            if not broken or y < 3 or (x, z) == (0, 0):
                filled.add((x, y, z))
    for x in range(1, 5):
        for y in range(1, 5):
            for z in range(1, 5):
                if not broken or (y == 1 and (x + z) % 2 == 0) or (x, y, z) == (2, 2, 2):
                    filled.add((x, y, z))
    return {(x - 3, y - 3, z - 3) for x, y, z in filled}


def vox_machine(broken):
    def make(path):
        write_voxel_obj(path, "Machine", machine(broken), 0.1,
                        "A switch machine, %s" % ("broken" if broken else "whole"))
    return make


# id, OBJ source below MODELS_DIR, maker, normalise. A source in a subfolder gives its model
# there too ("Numbers/zero.obj" makes "Numbers/zero.model").
MODELS = [
    ("Vox_Sphere", "Vox_Sphere.obj", vox_sphere, True),
    ("Vox_RedBloodCell", "Vox_RedBloodCell.obj", vox_red_blood_cell, True),
    ("Vox_Machine_Broken", "Vox_Machine_Broken.obj", vox_machine(True), True),
    ("Vox_Machine_Fixed", "Vox_Machine_Fixed.obj", vox_machine(False), True),
] + [(digit_model_id(value), os.path.join("Numbers", digit_model_id(value) + ".obj"),
      vox_digit(value), True) for value in range(10)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--convert", metavar="CONVERTER",
                        help="the built model_converter; writes every .model file")
    args = parser.parse_args()
    os.makedirs(MODELS_DIR, exist_ok=True)
    for model_id, source, maker, normalise in MODELS:
        source_path = os.path.join(MODELS_DIR, source)
        if maker is not None:
            os.makedirs(os.path.dirname(source_path), exist_ok=True)
            maker(source_path)
        if args.convert:
            output = os.path.join(os.path.dirname(source_path), model_id + ".model")
            command = [args.convert, model_id, source_path, output]
            if normalise:
                command.append("--normalize")
            result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    text=True)
            # The converter prints the engine's log lines too; only its summary is kept.
            print(result.stdout.strip().splitlines()[-1] if result.stdout.strip() else "")
            if result.returncode != 0:
                sys.exit("conversion of %s failed:\n%s" % (model_id, result.stdout))


if __name__ == "__main__":
    main()
