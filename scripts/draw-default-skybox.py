#!/usr/bin/env python3
"""Draws the six 64 x 64 faces of the default skybox (a sky over a horizon) as PNG images and
converts each into the engine's ".texture" file beside it, then writes default.skybox.
Run from the repository root: scripts/draw-default-skybox.py"""
import json
import os
import struct
import zlib

SIZE = 64
FOLDER = os.path.join("Assets", "GameAssets", "Skybox")
FACES = ["right", "left", "top", "bottom", "front", "back"]

ZENITH = (40, 90, 190)
HORIZON = (170, 205, 235)
GROUND = (70, 60, 45)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def side_pixel(x, y):
    # Rows top first: the upper half is sky darkening upwards, the lower half ground.
    v = y / (SIZE - 1)
    if v < 0.5:
        return mix(ZENITH, HORIZON, v / 0.5)
    return mix(HORIZON, GROUND, min(1.0, (v - 0.5) / 0.1))


def face_pixels(face):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if face == "top":
                r = ((x - 31.5) ** 2 + (y - 31.5) ** 2) ** 0.5 / 45.0
                row.append(mix(ZENITH, mix(ZENITH, HORIZON, 0.4), min(1.0, r)))
            elif face == "bottom":
                row.append(GROUND)
            else:
                row.append(side_pixel(x, y))
        rows.append(row)
    return rows


def png(rows):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def texture(rows):
    pixels = bytes(c for row in rows for p in row for c in p)
    return struct.pack("<iiiQ", SIZE, SIZE, 3, len(pixels)) + pixels


def main():
    os.makedirs(FOLDER, exist_ok=True)
    structure = {"id": "default"}
    for face in FACES:
        rows = face_pixels(face)
        with open(os.path.join(FOLDER, "default_" + face + ".png"), "wb") as out:
            out.write(png(rows))
        with open(os.path.join(FOLDER, "default_" + face + ".texture"), "wb") as out:
            out.write(texture(rows))
        structure[face] = "Assets\\GameAssets\\Skybox\\default_" + face + ".texture"
    with open(os.path.join(FOLDER, "default.skybox"), "w", newline="\n") as out:
        out.write(json.dumps({"Structure": structure}, indent=4))


if __name__ == "__main__":
    main()
