#!/usr/bin/env python3
"""Writes the game's sound effects, 16-bit mono WAV files under Assets/GameAssets/Sounds/, from
small synthesisers (standard library only). Every sound draws its noise from a generator seeded
with its own name, so a rerun writes the same bytes. One row of SOUNDS per file; run from the
repository root."""

import math
import os
import random
import struct
import wave
import zlib

OUT = os.path.join("Assets", "GameAssets", "Sounds")
RATE = 22050


# --- building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(target, source, at=0.0, gain=1.0):
    start = int(at * RATE)
    if len(target) < start + len(source):
        target.extend([0.0] * (start + len(source) - len(target)))
    for i, s in enumerate(source):
        target[start + i] += s * gain
    return target


def envelope(samples, attack, release, curve=1.0):
    """Linear attack over attack seconds, then a fall to 0 over the rest (curve > 1 falls
    faster at first), and a short release so the sound ends at zero."""
    n = len(samples)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i, s in enumerate(samples):
        g = min(1.0, i / a)
        if i >= a:
            g = (1.0 - (i - a) / max(1, n - a)) ** curve
        if i >= n - r:
            g *= (n - i) / r
        out.append(s * g)
    return out


def tone(seconds, start_hz, end_hz=None, shape="sine"):
    """A tone gliding exponentially from start_hz to end_hz."""
    end_hz = end_hz or start_hz
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        hz = start_hz * (end_hz / start_hz) ** t
        phase += 2.0 * math.pi * hz / RATE
        if shape == "sine":
            out.append(math.sin(phase))
        elif shape == "triangle":
            out.append(2.0 / math.pi * math.asin(math.sin(phase)))
        else:  # a pulse train, the source of the voices
            out.append(1.0 if (phase % (2.0 * math.pi)) < 0.6 else -0.15)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def low_pass(samples, hz):
    k = 1.0 - math.exp(-2.0 * math.pi * hz / RATE)
    y = 0.0
    out = []
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def sweep_low_pass(samples, start_hz, end_hz):
    n = len(samples)
    y = 0.0
    out = []
    for i, s in enumerate(samples):
        hz = start_hz * (end_hz / start_hz) ** (i / max(1, n - 1))
        y += (1.0 - math.exp(-2.0 * math.pi * hz / RATE)) * (s - y)
        out.append(y)
    return out


def resonator(samples, hz, bandwidth):
    """A two-pole band pass: one formant of a voice."""
    r = math.exp(-math.pi * bandwidth / RATE)
    c = 2.0 * r * math.cos(2.0 * math.pi * hz / RATE)
    y1 = y2 = 0.0
    out = []
    for s in samples:
        y = (1.0 - r) * s + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def voice(seconds, pitch_from, pitch_to, formants):
    """A short vowel: a gliding pulse train through formant resonators."""
    source = tone(seconds, pitch_from, pitch_to, "pulse")
    out = [0.0] * len(source)
    for hz, bandwidth, gain in formants:
        for i, s in enumerate(resonator(source, hz, bandwidth)):
            out[i] += s * gain
    return envelope(out, 0.02, 0.04, 1.5)


def normalise(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


# --- the sounds ------------------------------------------------------------------------------

def cell_run(rng):
    # Quick soft pats: a cell scurrying after the player.
    out = silence(0.42)
    for k in range(4):
        pat = envelope(low_pass(noise(0.07, rng), 1400.0), 0.004, 0.01, 2.5)
        pat = [p + 0.5 * t for p, t in zip(pat, envelope(tone(0.07, 320.0 + 40 * k, 180.0),
                                                         0.004, 0.01, 2.0))]
        mix_into(out, pat, 0.02 + k * 0.1, 0.8 if k % 2 == 0 else 0.6)
    return normalise(out, 0.6)


def cell_land(rng):
    # A squashy thump.
    body = envelope(tone(0.3, 150.0, 55.0), 0.003, 0.05, 2.0)
    splat = envelope(sweep_low_pass(noise(0.18, rng), 3000.0, 300.0), 0.002, 0.03, 3.0)
    return normalise(mix_into(body, splat, 0.0, 0.7), 0.8)


def white_cell_voice_1(rng):
    return normalise(voice(0.32, 210.0, 260.0, [(700, 90, 1.0), (1200, 110, 0.6),
                                                 (2600, 160, 0.2)]), 0.7)


def white_cell_voice_2(rng):
    return normalise(voice(0.38, 250.0, 170.0, [(450, 80, 1.0), (900, 100, 0.5),
                                                 (2400, 150, 0.2)]), 0.7)


def player_aim(rng):
    # A rising charge while the throw is aimed.
    hum = envelope(tone(0.5, 220.0, 440.0, "triangle"), 0.08, 0.08, 0.5)
    air = envelope(sweep_low_pass(noise(0.5, rng), 400.0, 2500.0), 0.1, 0.08, 0.5)
    return normalise(mix_into(hum, air, 0.0, 0.4), 0.5)


def player_airborne(rng):
    # Wind rushing past while the player flies up a vent.
    n = noise(1.2, rng)
    wind = sweep_low_pass(n, 500.0, 1500.0)
    return normalise(envelope(wind, 0.2, 0.2, 0.6), 0.5)


def player_steps(rng):
    # Two soft steps, so that playing it again while walking keeps a steady pace.
    out = silence(0.5)
    for k, at in enumerate((0.0, 0.25)):
        step = envelope(low_pass(noise(0.09, rng), 900.0), 0.003, 0.02, 2.5)
        thud = envelope(tone(0.09, 110.0 - 10 * k, 70.0), 0.003, 0.02, 2.0)
        mix_into(out, [s + 0.8 * t for s, t in zip(step, thud)], at)
    return normalise(out, 0.6)


def player_throw(rng):
    # A whoosh falling away.
    whoosh = sweep_low_pass(noise(0.3, rng), 4000.0, 500.0)
    return normalise(envelope(whoosh, 0.03, 0.05, 1.5), 0.7)


def player_voice(pitch_from, pitch_to, vowel):
    def make(rng):
        return normalise(voice(0.28, pitch_from, pitch_to, vowel), 0.7)
    return make


def seamless(samples, overlap):
    """A loop: the last overlap seconds faded into the first, so that the end runs into the
    start without a click."""
    m = int(overlap * RATE)
    body = samples[:len(samples) - m]
    tail = samples[len(samples) - m:]
    for i in range(m):
        w = i / m
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def switch_activate(rng):
    # A bright two-note chime: the switch has its cells.
    out = envelope(tone(0.25, 660.0, 660.0, "triangle"), 0.005, 0.05, 1.5)
    mix_into(out, envelope(tone(0.45, 990.0, 990.0, "triangle"), 0.005, 0.1, 1.5), 0.12)
    return normalise(out, 0.6)


def gate_slide(rng):
    # Heavy panels grinding apart.
    grind = sweep_low_pass(noise(1.0, rng), 300.0, 700.0)
    rumble = tone(1.0, 70.0, 55.0, "triangle")
    return normalise(envelope([g + 0.4 * r for g, r in zip(grind, rumble)], 0.08, 0.15, 0.4),
                     0.6)


def platform_motion(rng):
    # A steady motor hum that loops while the platform moves: whole cycles of 60 Hz and 120 Hz.
    n = RATE
    return [0.35 * math.sin(2.0 * math.pi * 60.0 * i / RATE) +
            0.15 * math.sin(2.0 * math.pi * 120.0 * i / RATE) for i in range(n)]


def airvent_loop(low, high):
    def make(rng):
        # Rushing air, the filter swinging slowly, made to loop.
        wind = sweep_low_pass(noise(2.5, rng), low, high)
        return normalise(seamless(wind, 0.5), 0.5)
    return make


def airvent_gust(rng):
    # A gust as the vent starts blowing.
    return normalise(envelope(sweep_low_pass(noise(1.5, rng), 300.0, 2000.0), 0.3, 0.3, 0.8),
                     0.5)


def pipe_flow(rng):
    # Fluid gurgling through a pipe, made to loop: filtered noise with slow bubbles.
    flow = low_pass(noise(2.0, rng), 600.0)
    for k in range(8):
        bubble = envelope(tone(0.08, 300.0 + 60.0 * (k % 3), 700.0), 0.005, 0.02, 2.0)
        mix_into(flow, bubble, 0.1 + 0.22 * k, 0.25)
    return normalise(seamless(flow, 0.4), 0.5)


def bridge_restore(rng):
    # A soft rising shimmer that loops while platelets rebuild the bridge.
    out = silence(1.0)
    for k, hz in enumerate((440.0, 554.0, 659.0, 880.0)):
        mix_into(out, envelope(tone(0.25, hz, hz * 1.02, "triangle"), 0.02, 0.05, 1.2), k * 0.25)
    return normalise(out, 0.5)


def bridge_complete(rng):
    # A rising three-note chord: the bridge is whole.
    out = silence(0.8)
    for k, hz in enumerate((392.0, 494.0, 587.0)):
        mix_into(out, envelope(tone(0.6, hz, hz, "triangle"), 0.01, 0.2, 1.5), k * 0.08)
    return normalise(out, 0.6)


def machine_break(rng):
    # Metal cracking and parts scattering.
    crack = envelope(sweep_low_pass(noise(0.5, rng), 5000.0, 400.0), 0.002, 0.05, 3.0)
    clank = envelope(tone(0.5, 180.0, 90.0, "triangle"), 0.002, 0.05, 2.0)
    return normalise(mix_into(crack, clank, 0.05, 0.6), 0.7)


def machine_repair(rng):
    # A whir winding up and a click into place.
    whir = envelope(tone(0.6, 150.0, 600.0, "triangle"), 0.05, 0.05, 0.5)
    click = envelope(low_pass(noise(0.05, rng), 3000.0), 0.001, 0.01, 2.0)
    return normalise(mix_into(whir, click, 0.55, 1.0), 0.6)


def clot_hit(rng):
    # A wet squelch as a cell bites into the clot.
    squelch = envelope(sweep_low_pass(noise(0.2, rng), 1500.0, 200.0), 0.005, 0.04, 2.0)
    return normalise(mix_into(squelch, envelope(tone(0.2, 120.0, 60.0), 0.005, 0.04, 2.0)), 0.6)


def clot_burst(rng):
    # The clot giving way: a deep pop and a splash.
    pop = envelope(tone(0.4, 90.0, 40.0), 0.002, 0.08, 2.0)
    splash = envelope(sweep_low_pass(noise(0.7, rng), 4000.0, 300.0), 0.01, 0.1, 1.5)
    return normalise(mix_into(pop, splash, 0.02, 0.8), 0.8)


def bacteria_hit(start_hz, end_hz):
    def make(rng):
        # A squeal as a white cell strikes.
        squeal = voice(0.3, start_hz, end_hz, [(900, 120, 1.0), (1600, 150, 0.5)])
        return normalise(mix_into(squeal, envelope(low_pass(noise(0.1, rng), 2500.0), 0.002,
                                                   0.02, 2.0), 0.0, 0.4), 0.7)
    return make


def bacteria_death(rng):
    # A long falling groan and a fizz.
    groan = voice(1.0, 220.0, 60.0, [(500, 90, 1.0), (1100, 120, 0.4)])
    fizz = envelope(sweep_low_pass(noise(1.0, rng), 6000.0, 500.0), 0.2, 0.2, 0.8)
    return normalise(mix_into(groan, fizz, 0.0, 0.3), 0.7)


def bacteria_slam(rng):
    # A heavy body landing: a boom and a rumble.
    boom = envelope(tone(0.7, 70.0, 30.0), 0.002, 0.1, 1.5)
    rumble = envelope(low_pass(noise(0.7, rng), 250.0), 0.005, 0.1, 1.0)
    return normalise(mix_into(boom, rumble, 0.0, 1.5), 0.9)


def bacteria_jump(rng):
    # A springy lift-off.
    return normalise(envelope(tone(0.3, 120.0, 500.0, "triangle"), 0.01, 0.05, 1.0), 0.6)


def heartbeat(rng):
    # Lub-dub at 60 beats a minute: one second, so that it loops on the beat.
    out = silence(1.0)
    for at, hz, gain in ((0.0, 60.0, 1.0), (0.28, 75.0, 0.7)):
        beat = envelope(tone(0.16, hz, hz * 0.7), 0.004, 0.03, 2.0)
        mix_into(out, beat, at, gain)
    return normalise(low_pass(out, 400.0), 0.8)


def music(tempo, notes, bass, lead_shape):
    """A loop of whole bars: a bass note per beat and a melody of eighth notes, each note a
    triangle or pulse tone with its own short envelope, so that the end runs into the start."""
    def make(rng):
        beat = 60.0 / tempo
        out = silence(beat * len(bass))
        for k, hz in enumerate(bass):
            mix_into(out, envelope(tone(beat * 0.9, hz, hz, "triangle"), 0.01, 0.05, 0.8),
                     k * beat, 0.6)
        for k, hz in enumerate(notes):
            if hz:
                mix_into(out, envelope(tone(beat * 0.45, hz, hz, lead_shape), 0.01, 0.03, 1.2),
                         k * beat / 2, 0.25)
        return normalise(out[:int(beat * len(bass) * RATE)], 0.5)
    return make


# The level's two tracks: a calm loop in A minor and, for the arena, a faster driving one.
MUSIC_NORMAL = music(90.0, [440, 0, 523, 0, 659, 0, 523, 0, 494, 0, 587, 0, 494, 0, 392, 0],
                     [110, 110, 131, 131, 98, 98, 110, 110], "triangle")
MUSIC_FIGHT = music(150.0, [659, 659, 0, 784, 659, 0, 587, 523, 659, 659, 0, 784, 880, 784,
                            659, 587],
                    [110, 110, 110, 110, 87, 87, 98, 98, 110, 110, 110, 110, 87, 87, 98, 98],
                    "pulse")


VOWEL_A = [(800, 90, 1.0), (1250, 110, 0.5), (2700, 160, 0.2)]
VOWEL_O = [(500, 80, 1.0), (850, 100, 0.5), (2500, 150, 0.15)]
VOWEL_E = [(550, 80, 1.0), (1800, 120, 0.5), (2600, 160, 0.2)]

# file name, synthesiser. Slots in the prefabs and scenes: a cell's Audio has 0 run and
# 1 land (white cells add their voices as 2 and 3); the player's has 0 aim, 1 airborne, 2 steps,
# 3 throw and 5 to 9 voices; a switch's 0 its chime, a gate's 0 its slide, a platform's 0 its
# motor (looping), a vent's 0 and 1 its two airflow loops and 2 its gust. A pipe's 0 its flow
# (looping); a broken switch's 1 a platelet landing, 2 its breaking, 3 its repair; a bridge's
# 0 its restoring (looping) and 1 its completion; a clot's 0 a hit, 1 its burst, 2 a cell
# landing; a bacterium's 0 to 2 its hits, 3 its death, 4 its slam, 5 its jump; the heart's 0
# its beat and the music's 0 and 1 the calm and the fight track (all looping).
SOUNDS = [
    ("Cell_Run.wav", cell_run),
    ("Cell_Land.wav", cell_land),
    ("WBC_Voice1.wav", white_cell_voice_1),
    ("WBC_Voice2.wav", white_cell_voice_2),
    ("Player_Aim.wav", player_aim),
    ("Player_Airborne.wav", player_airborne),
    ("Player_Steps.wav", player_steps),
    ("Player_Throw.wav", player_throw),
    ("Player_Voice1.wav", player_voice(330.0, 400.0, VOWEL_A)),
    ("Player_Voice2.wav", player_voice(380.0, 300.0, VOWEL_O)),
    ("Player_Voice3.wav", player_voice(300.0, 360.0, VOWEL_E)),
    ("Player_Voice4.wav", player_voice(420.0, 340.0, VOWEL_A)),
    ("Player_Voice5.wav", player_voice(350.0, 450.0, VOWEL_O)),
    ("Switch_Activate.wav", switch_activate),
    ("Gate_Slide.wav", gate_slide),
    ("Platform_Motion.wav", platform_motion),
    ("Airvent_Loop1.wav", airvent_loop(400.0, 900.0)),
    ("Airvent_Loop2.wav", airvent_loop(900.0, 400.0)),
    ("Airvent_Gust.wav", airvent_gust),
    ("Pipe_Flow.wav", pipe_flow),
    ("Bridge_Restore.wav", bridge_restore),
    ("Bridge_Complete.wav", bridge_complete),
    ("Machine_Break.wav", machine_break),
    ("Machine_Repair.wav", machine_repair),
    ("Clot_Hit.wav", clot_hit),
    ("Clot_Burst.wav", clot_burst),
    ("Bacteria_Hit1.wav", bacteria_hit(500.0, 700.0)),
    ("Bacteria_Hit2.wav", bacteria_hit(600.0, 450.0)),
    ("Bacteria_Hit3.wav", bacteria_hit(450.0, 800.0)),
    ("Bacteria_Death.wav", bacteria_death),
    ("Bacteria_Slam.wav", bacteria_slam),
    ("Bacteria_Jump.wav", bacteria_jump),
    ("Heartbeat.wav", heartbeat),
    ("Music_Normal.wav", MUSIC_NORMAL),
    ("Music_Fight.wav", MUSIC_FIGHT),
]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767)))
                      for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS:
        rng = random.Random(zlib.crc32(name.encode()))
        write_wav(os.path.join(OUT, name), make(rng))


if __name__ == "__main__":
    main()
