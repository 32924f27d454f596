#!/usr/bin/env python3
"""Checks the synthesised sounds with sox: every clip the game plays exists, lasts about as long
as it should, stays under clipping, is not silent, and sits in one loudness band so that no
effect drowns the rest (the music a little lower).

  python3 tests/sound/check_sounds.py assets/Sound
"""
import os
import re
import subprocess
import sys

# clip: (shortest, longest) seconds
LENGTHS = {
    "pillar_hit": (0.03, 0.15), "button": (0.02, 0.12), "coin": (0.1, 0.5), "merge": (0.1, 0.5),
    "launch": (0.08, 0.4), "enemy_hit": (0.08, 0.4), "enemy_death": (0.2, 0.8),
    "unlock": (0.2, 0.8), "level_up": (0.3, 1.2), "world_cleared": (0.6, 2.5),
    "music": (8.0, 60.0),
}
EFFECT_RMS = (0.10, 0.25)  # the band every effect's RMS falls in (full scale 1)
MUSIC_RMS = (0.03, 0.12)
CLIP = 0.99  # a peak at or above this is clipping


def stat(path):
    out = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
    vals = {}
    for line in out.splitlines():
        m = re.match(r"\s*([A-Za-z ]+?)(?:\(seconds\))?:\s*(-?[0-9.]+)", line)
        if m:
            vals[m.group(1).strip()] = float(m.group(2))
    return vals


def main(folder):
    faults = []
    for clip, (lo, hi) in LENGTHS.items():
        path = os.path.join(folder, clip + ".wav")
        if not os.path.isfile(path):
            faults.append(f"{clip}: missing ({path})")
            continue
        s = stat(path)
        length, rms = s.get("Length", 0), s.get("RMS     amplitude", s.get("RMS amplitude", 0))
        peak = max(abs(s.get("Maximum amplitude", 0)), abs(s.get("Minimum amplitude", 0)))
        band = MUSIC_RMS if clip == "music" else EFFECT_RMS
        print(f"{clip:14s} {length:6.3f} s  peak {peak:.3f}  rms {rms:.3f}")
        if not lo <= length <= hi:
            faults.append(f"{clip}: lasts {length} s, not {lo}..{hi}")
        if peak >= CLIP:
            faults.append(f"{clip}: peak {peak} clips")
        if peak < 0.05 or rms < 0.005:
            faults.append(f"{clip}: silent (peak {peak}, rms {rms})")
        elif not band[0] <= rms <= band[1]:
            faults.append(f"{clip}: loudness (rms) {rms} outside {band[0]}..{band[1]}")
    for f in faults:
        print("FAULT", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "assets/Sound"))
