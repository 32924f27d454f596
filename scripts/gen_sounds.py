#!/usr/bin/env python3
"""Writes the game's sound effects and its music loop, synthesised: assets/Sound/<name>.wav.

Every sound is made here from sine tones, a few harmonics, envelopes and a seeded noise source, so a
re-run writes the same bytes. 16-bit mono at 22050 Hz. Each effect is scaled to the same loudness
(RMS) and its peak kept under -1 dBFS, so no effect drowns the rest; the music sits lower.

  pillar_hit     a short bright tick (a ball striking a peg; heard often, so very short)
  merge          a rising two-note pop
  coin           two quick high bells
  launch         a soft puff of filtered noise with a falling tone
  enemy_hit      a low thump
  enemy_death    a falling tone that breaks into noise
  level_up       a rising four-note arpeggio
  world_cleared  a short fanfare (a major chord built up, then held)
  button         a tiny click
  unlock         a bright two-chord chime
  music          an eight-bar loop (bass, chords, a bell melody) that repeats without a seam

Run it again after changing a number; the generated files are committed (--out DIR writes them
elsewhere: the tests check that a re-run gives the same bytes).
  python3 scripts/gen_sounds.py
"""
import math
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "Sound")
RATE = 22050
EFFECT_RMS = 0.16  # the loudness every effect is scaled to (full scale = 1)
MUSIC_RMS = 0.07
PEAK = 0.89  # -1 dBFS


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.s = seed

    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x3FFFFFFF - 1.0


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12)


def env(t, attack, decay):
    """A quick rise and an exponential fall."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(freq, t, harmonics=(1.0,)):
    return sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))


def render(seconds, fn):
    n = int(seconds * RATE)
    return [fn(i / RATE) for i in range(n)]


def fade_edges(s, ms=3):
    """A few milliseconds of fade at each end, so no effect starts or stops with a click."""
    k = int(RATE * ms / 1000)
    for i in range(min(k, len(s))):
        s[i] *= i / k
        s[-1 - i] *= i / k
    return s


def level(s, rms):
    cur = math.sqrt(sum(v * v for v in s) / len(s))
    g = rms / cur if cur > 0 else 1
    peak = max(abs(v) for v in s) * g
    if peak > PEAK:
        g *= PEAK / peak
    return [v * g for v in s]


def pillar_hit():
    return render(0.07, lambda t: tone(note(91), t, (1, 0.3)) * env(t, 0.001, 0.015))


def merge():
    def f(t):
        n = 72 if t < 0.09 else 79
        start = 0 if t < 0.09 else 0.09
        return tone(note(n), t, (1, 0.5, 0.2)) * env(t - start, 0.004, 0.06)
    return render(0.25, f)


def coin():
    def f(t):
        n, start = (88, 0.0) if t < 0.07 else (93, 0.07)
        return tone(note(n), t, (1, 0.0, 0.3)) * env(t - start, 0.002, 0.07)
    return render(0.3, f)


def launch():
    rnd = Noise(7)
    state = [0.0]

    def f(t):
        state[0] += 0.08 * (rnd.next() - state[0])  # low-passed noise
        sweep = tone(300 * math.exp(-t * 6), t) * 0.4
        return (state[0] * 2.5 + sweep) * env(t, 0.02, 0.06)
    return render(0.2, f)


def enemy_hit():
    return render(0.16, lambda t: (tone(90 * math.exp(-t * 8), t, (1, 0.4)) +
                                   0.15 * math.sin(2 * math.pi * 1900 * t) * env(t, 0.001, 0.005))
                  * env(t, 0.002, 0.05))


def enemy_death():
    rnd = Noise(11)

    def f(t):
        pitch = 600 * math.exp(-t * 5)
        body = tone(pitch, t, (1, 0.5, 0.25)) * env(t, 0.005, 0.18)
        crumble = rnd.next() * 0.3 * env(max(0.0, t - 0.12), 0.02, 0.12) if t > 0.12 else 0
        return body + crumble
    return render(0.45, f)


def level_up():
    notes = [72, 76, 79, 84]

    def f(t):
        k = min(int(t / 0.09), 3)
        start = k * 0.09
        return tone(note(notes[k]), t, (1, 0.4, 0.2)) * env(t - start, 0.004, 0.12 if k < 3 else 0.3)
    return render(0.7, f)


def world_cleared():
    chord = [60, 64, 67, 72]

    def f(t):
        v = 0.0
        for k, n in enumerate(chord):
            start = k * 0.12
            if t >= start:
                v += tone(note(n), t, (1, 0.5, 0.3, 0.1)) * env(t - start, 0.01, 0.6)
        return v
    return render(1.4, f)


def button():
    return render(0.05, lambda t: tone(1400, t, (1, 0.3)) * env(t, 0.0005, 0.008))


def unlock():
    def f(t):
        first = [76, 83]
        second = [79, 86, 91]
        v = sum(tone(note(n), t, (1, 0.2)) for n in first) * env(t, 0.003, 0.08)
        if t > 0.1:
            v += sum(tone(note(n), t, (1, 0.2)) for n in second) * env(t - 0.1, 0.003, 0.2)
        return v
    return render(0.5, f)


def music():
    """Eight bars at 100 beats a minute, four beats a bar: I - vi - IV - V twice."""
    beat = 60 / 100
    bars = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [53, 57, 60]), (43, [55, 59, 62])] * 2
    melody = [72, 76, 79, 76, 72, 69, 72, 76, 69, 72, 77, 72, 71, 74, 79, 74] * 2
    length = len(bars) * 4 * beat

    def f(t):
        bar = int(t / (4 * beat)) % len(bars)
        bass, chord = bars[bar]
        tb = t % beat
        v = 0.5 * tone(note(bass), t, (1, 0.3)) * env(tb, 0.01, 0.35)
        v += 0.12 * sum(tone(note(n), t) for n in chord)
        half = beat * 2
        k = int(t / half) % len(melody)
        v += 0.3 * tone(note(melody[k]), t, (1, 0.0, 0.2)) * env(t % half, 0.005, 0.4)
        return v
    s = render(length, f)
    # the loop's two ends meet: a short crossfade of the tail into the start
    k = int(RATE * 0.02)
    for i in range(k):
        w = i / k
        s[i] = s[i] * w + s[-k + i] * (1 - w)
    return s


EFFECTS = {
    "pillar_hit": pillar_hit, "merge": merge, "coin": coin, "launch": launch,
    "enemy_hit": enemy_hit, "enemy_death": enemy_death, "level_up": level_up,
    "world_cleared": world_cleared, "button": button, "unlock": unlock,
}


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                    for v in samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def main():
    out = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else OUT
    os.makedirs(out, exist_ok=True)
    for name, fn in EFFECTS.items():
        write_wav(os.path.join(out, name + ".wav"), level(fade_edges(fn()), EFFECT_RMS))
    write_wav(os.path.join(out, "music.wav"), level(music(), MUSIC_RMS))


if __name__ == "__main__":
    main()
