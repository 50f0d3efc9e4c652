#!/usr/bin/env python3
"""Writes the HUD's counter icons, Assets/GameAssets/Textures/HUD_<cell>_icon.texture (64 x 64
RGBA, drawn here), and the three 2D materials the HUD loads, Assets/GameAssets/Materials/
HUD_*_counter_*.material (TextureMaterial2D), in the layout the engine's own writers produce.
One row of ICONS per icon; run from the repository root."""

import json
import math
import os
import struct

TEXTURES = os.path.join("Assets", "GameAssets", "Textures")
MATERIALS = os.path.join("Assets", "GameAssets", "Materials")
TEXTURE_PATH = "Assets\\GameAssets\\Textures\\"
SIZE = 64


def as_float(value):
    """The value as a 32-bit float reads back, as a double."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def red_cell(x, y):
    """A red disc with the paler dimple of a red blood cell."""
    r = math.hypot(x, y)
    if r > 0.9:
        return None
    if r < 0.4:
        return (230, 90, 90)
    return (200, 20, 25)


def white_cell(x, y):
    """A white blob with a lilac nucleus of three lobes."""
    wobble = 0.85 + 0.05 * math.sin(5.0 * math.atan2(y, x))
    if math.hypot(x, y) > wobble:
        return None
    for cx, cy in ((-0.25, 0.15), (0.2, 0.2), (0.0, -0.25)):
        if math.hypot(x - cx, y - cy) < 0.2:
            return (150, 120, 200)
    return (240, 240, 235)


def platelet(x, y):
    """Three small purple plates."""
    for cx, cy in ((-0.4, -0.3), (0.4, -0.3), (0.0, 0.4)):
        if math.hypot((x - cx) / 1.3, y - cy) < 0.33:
            return (130, 40, 190)
    return None


# texture stem, drawing, material file and id
ICONS = [
    ("HUD_RBC_icon", red_cell, "HUD_RBC_counter_unselected"),
    ("HUD_WBC_icon", white_cell, "HUD_WBC_counter_selected"),
    ("HUD_platelet_icon", platelet, "HUD_platelet_counter_selected"),
]


def texture_bytes(draw):
    """The engine's texture file: width, height, channels (int32), byte count (u64), then the
    pixels, rows top first. Each pixel is sampled 4 x 4 times for smooth edges."""
    pixels = bytearray()
    for row in range(SIZE):
        for column in range(SIZE):
            total = [0, 0, 0]
            covered = 0
            for sy in range(4):
                for sx in range(4):
                    x = ((column + (sx + 0.5) / 4) / SIZE) * 2.0 - 1.0
                    y = 1.0 - ((row + (sy + 0.5) / 4) / SIZE) * 2.0
                    colour = draw(x, y)
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered:
                pixels += bytes(round(t / covered) for t in total)
            else:
                pixels += bytes(3)
            pixels.append(round(255 * covered / 16))
    header = struct.pack("<iiiQ", SIZE, SIZE, 4, len(pixels))
    return header + bytes(pixels)


def material_text(material_id, texture):
    white = {"x": as_float(1.0), "y": as_float(1.0), "z": as_float(1.0)}
    structure = {
        "id": material_id,
        "mAmbient": white,
        "mDiffuse": white,
        "mSpecular": white,
        "mDiffuseTextureName": TEXTURE_PATH + texture + ".texture",
        "mSpecularTextureName": "",
    }
    return json.dumps({"Material": "TextureMaterial2D", "Structure": structure}, indent=4)


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    os.makedirs(MATERIALS, exist_ok=True)
    for texture, draw, material in ICONS:
        with open(os.path.join(TEXTURES, texture + ".texture"), "wb") as out:
            out.write(texture_bytes(draw))
        with open(os.path.join(MATERIALS, material + ".material"), "w", newline="\n") as out:
            out.write(material_text(material, texture))


if __name__ == "__main__":
    main()
