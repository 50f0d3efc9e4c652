#!/usr/bin/env python3
"""Writes the camera-path files of the cutscenes (Assets/GameAssets/Cutscene/*.csl), the layout
the camera manager reads: little-endian, no header; a u64 path count, then for each path a u64
key count and its keys, each seven float32 (position x y z, looking direction x y z, seconds of
the move from this key to the next). Run from the repository root:

    python3 tools/generate_cutscenes.py

A cutscene is a function returning its paths, one per shot, in the order of the shots' cameras
("pathIndex" 0, 1, ...), and a row of CUTSCENES under its file name. A path needs two keys or more
to play; the last key's seconds are never counted."""

import math
import os
import struct

CUTSCENES_DIR = os.path.join("Assets", "GameAssets", "Cutscene")


def look_at(position, target):
    """The unit direction from position to target."""
    d = [t - p for p, t in zip(position, target)]
    length = math.sqrt(sum(c * c for c in d))
    return tuple(c / length for c in d)


def key(position, target, seconds=1.0):
    """A key standing at position and looking at target; seconds to the next key."""
    return (tuple(position), look_at(position, target), seconds)


def encode(paths):
    """The file's bytes for a list of paths, each a list of keys."""
    out = [struct.pack("<Q", len(paths))]
    for path in paths:
        out.append(struct.pack("<Q", len(path)))
        for position, look, seconds in path:
            out.append(struct.pack("<7f", *position, *look, seconds))
    return b"".join(out)


# --- the cutscenes ---------------------------------------------------------------------------

# The first level (tools/generate_levels.py, tutorial()): the player's start, the doorway in the
# wall at z 14, and the cannon the opening fires the player from.
TUTORIAL_START = (0.0, 1.01, -8.0)
TUTORIAL_DOORWAY = (0.0, 1.5, 14.5)
TUTORIAL_CANNON = (-9.0, 1.0, -12.0)


def tutorial():
    """Three shots: over the start toward the wall, along the wall past the doorway, and from
    the start up to the cannon."""
    return [
        [key((0.0, 14.0, -24.0), TUTORIAL_DOORWAY, 2.5),
         key((0.0, 9.0, -6.0), TUTORIAL_DOORWAY)],
        [key((-10.0, 5.0, 5.0), TUTORIAL_DOORWAY, 2.5),
         key((9.0, 5.0, 6.0), TUTORIAL_DOORWAY)],
        [key((0.0, 4.0, -4.0), TUTORIAL_CANNON, 2.0),
         key((-5.0, 2.5, -8.0), TUTORIAL_CANNON)],
    ]


# The two short levels (tools/generate_levels.py, lungs() and level2()) share one layout: the
# start, a switch beside the way, and the doorway in the wall at z 14 with the checkpoint past
# it. Their switches stand on opposite sides.
SHORT_LEVEL_START = (0.0, 1.01, -8.0)
SHORT_LEVEL_DOORWAY = (0.0, 1.5, 14.5)
SHORT_LEVEL_END = (0.0, 0.5, 19.0)
LUNGS_SWITCH = (-6.0, 0.05, 6.0)
LEVEL2_SWITCH = (6.0, 0.05, 6.0)


def short_level(switch, side):
    """Two shots: down from above the start onto the switch, then from beside the wall (on the
    switch's side) through the doorway to the checkpoint."""
    return [
        [key((0.0, 16.0, -22.0), SHORT_LEVEL_START, 2.0),
         key((side * 3.0, 7.0, -6.0), switch)],
        [key((side * 9.0, 5.0, 9.0), SHORT_LEVEL_DOORWAY, 2.0),
         key((side * 2.0, 4.0, 10.0), SHORT_LEVEL_END)],
    ]


def lungs():
    return short_level(LUNGS_SWITCH, -1.0)


def level2():
    return short_level(LEVEL2_SWITCH, 1.0)


CUTSCENES = {
    "Tutorial.csl": tutorial,
    "Lungs.csl": lungs,
    "Level2.csl": level2,
}


def main():
    os.makedirs(CUTSCENES_DIR, exist_ok=True)
    for file_name, cutscene in CUTSCENES.items():
        with open(os.path.join(CUTSCENES_DIR, file_name), "wb") as out:
            out.write(encode(cutscene()))


if __name__ == "__main__":
    main()
