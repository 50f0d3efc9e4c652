#!/usr/bin/env python3
"""Writes the game's plain PBR materials, Assets/GameAssets/Materials/<id>.material, in the
layout the engine's own material writer produces (numbers are 32-bit floats widened to double).
One row of MATERIALS per material; run from the repository root."""

import json
import os
import struct

OUT = os.path.join("Assets", "GameAssets", "Materials")

# id, albedo (r, g, b), metallic, roughness, ambient occlusion
MATERIALS = [
    # The cells: red cells, white cells, platelets (also their landing bursts).
    ("RED_PBR", (0.8, 0.04, 0.04), 0.1, 0.45, 1.0),
    ("WHITE_PBR", (0.9, 0.9, 0.85), 0.0, 0.5, 1.0),
    ("PURPLE_PBR", (0.5, 0.15, 0.75), 0.1, 0.45, 1.0),
    # The player.
    ("PLAYER_PBR", (0.1, 0.55, 0.9), 0.2, 0.35, 1.0),
    # The level: the walkable floor, and the walls and steps standing on it.
    ("FLOOR_PBR", (0.55, 0.13, 0.17), 0.0, 0.8, 1.0),
    ("WALL_PBR", (0.32, 0.07, 0.12), 0.0, 0.7, 1.0),
    # The body's parts beside the way: the pipe, the mover and the arena's marks (also the
    # bacterium's slam burst), a clot of dark blood, the bacterium.
    ("cyanDecos", (0.1, 0.75, 0.8), 0.1, 0.4, 1.0),
    ("CLOT_PBR", (0.35, 0.02, 0.04), 0.0, 0.9, 1.0),
    ("BACTERIA_PBR", (0.35, 0.7, 0.15), 0.05, 0.6, 1.0),
]


def as_float(value):
    """The value as a 32-bit float reads back, as a double."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def main():
    os.makedirs(OUT, exist_ok=True)
    for material_id, albedo, metallic, roughness, ao in MATERIALS:
        structure = {
            "id": material_id,
            "mAlbedo": {"x": as_float(albedo[0]), "y": as_float(albedo[1]),
                        "z": as_float(albedo[2])},
            "mMetallic": as_float(metallic),
            "mRoughness": as_float(roughness),
            "mAo": as_float(ao),
        }
        text = json.dumps({"Material": "PBRMaterial", "Structure": structure}, indent=4)
        with open(os.path.join(OUT, material_id + ".material"), "w", newline="\n") as out:
            out.write(text)


if __name__ == "__main__":
    main()
