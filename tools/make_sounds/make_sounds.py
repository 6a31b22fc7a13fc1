#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/ as 16-bit mono WAV files at 22.05 kHz.

Every sound is made here from sine waves and seeded noise, so the output is the same on every run:
    python3 tools/make_sounds/make_sounds.py [output folder]
The loops hold a whole number of cycles of every tone and modulation, and their noise is filtered
around the loop's end, so they repeat without a click.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2 * math.pi


def seconds(n):
    return int(round(n * RATE))


def write_wav(path, samples, peak):
    """Scales the samples to the given peak (of full scale) and writes them."""
    top = max(abs(s) for s in samples) or 1.0
    gain = peak / top
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * gain)) * 32767))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    print(f"{path}: {len(samples) / RATE:.2f} s, {os.path.getsize(path) // 1024} KB")


def noise(count, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(count)]


def circular(filter_fn, signal):
    """Runs a recursive filter over the signal twice and keeps the second pass, so the filter's
    state at the start is the one it had at the end: the filtered loop joins up."""
    doubled = filter_fn(signal + signal)
    return doubled[len(signal):]


def lowpass(cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)

    def run(signal):
        out, y = [], 0.0
        for x in signal:
            y += a * (x - y)
            out.append(y)
        return out

    return run


def bandpass(centre, q):
    """Biquad band-pass, 0 dB at the centre (the usual cookbook form)."""
    w = TAU * centre / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha

    def run(signal):
        out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
        for x in signal:
            y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
            x2, x1, y2, y1 = x1, x, y1, y
            out.append(y)
        return out

    return run


def loop_tone(freq, length):
    """The nearest frequency with a whole number of cycles in the loop."""
    return max(1, round(freq * length)) / length


def bell(freq, start, length, partials):
    """An inharmonic bell: (frequency ratio, level, decay seconds) per partial, a 3 ms strike."""
    out = [0.0] * seconds(length)
    for i in range(seconds(start), len(out)):
        t = (i - seconds(start)) / RATE
        strike = min(1.0, t / 0.003)
        out[i] = strike * sum(level * math.exp(-t / decay) * math.sin(TAU * freq * ratio * t)
                              for ratio, level, decay in partials)
    return out


def fade_ends(signal, fade_in, fade_out):
    n_in, n_out, n = seconds(fade_in), seconds(fade_out), len(signal)
    for i in range(n_in):
        signal[i] *= i / n_in
    for i in range(n_out):
        signal[n - 1 - i] *= i / n_out
    return signal


def success_chime():
    """A bright rising three-note bell: C6, E6, G6, the last one ringing out."""
    partials = [(1.0, 1.0, 0.9), (2.0, 0.45, 0.6), (2.76, 0.3, 0.4), (4.07, 0.16, 0.25), (5.4, 0.1, 0.15)]
    length = 1.8
    notes = [(1046.5, 0.0), (1318.5, 0.12), (1568.0, 0.24)]
    mix = [0.0] * seconds(length)
    for freq, start in notes:
        for i, s in enumerate(bell(freq, start, length, partials)):
            mix[i] += s
    return fade_ends(mix, 0.0, 0.05)


def deck_ambience(rng):
    """Wind with slow gusts, the wash of waves along the hull and a distant engine hum; 7 s loop."""
    length = 7.0
    n = seconds(length)
    wind = circular(bandpass(480, 0.6), noise(n, rng))
    wind = circular(lowpass(1200), wind)
    wash = circular(lowpass(700), noise(n, rng))
    hiss = circular(bandpass(2600, 0.8), noise(n, rng))
    hum = [loop_tone(f, length) for f in (46.0, 92.0, 138.0, 184.0)]
    out = []
    for i in range(n):
        t = i / RATE
        phase = TAU * t / length
        gust = 0.55 + 0.25 * math.sin(phase + 0.4) + 0.15 * math.sin(2 * phase + 1.9) + 0.05 * math.sin(5 * phase)
        # Three waves a loop: each rises, breaks and drains away.
        swell = math.sin(3 * phase / 2) ** 2
        swell = swell ** 1.5
        engine = (0.5 * math.sin(TAU * hum[0] * t) + 0.3 * math.sin(TAU * hum[1] * t) +
                  0.15 * math.sin(TAU * hum[2] * t) + 0.08 * math.sin(TAU * hum[3] * t))
        engine *= 0.9 + 0.1 * math.sin(4 * phase)
        out.append(1.6 * gust * wind[i] + 1.1 * swell * wash[i] + 0.35 * swell * hiss[i] + 0.045 * engine)
    return out


def lab_ambience(rng):
    """Room tone, a fan's hum and whoosh, and one soft instrument beep; 7 s loop."""
    length = 7.0
    n = seconds(length)
    room = circular(lowpass(250), noise(n, rng))
    whoosh = circular(bandpass(1500, 0.7), noise(n, rng))
    fan = [loop_tone(f, length) for f in (120.0, 240.0, 360.0)]
    beep_freq, beep_start, beep_length = 1760.0, 2.3, 0.14
    out = []
    for i in range(n):
        t = i / RATE
        phase = TAU * t / length
        hum = 0.6 * math.sin(TAU * fan[0] * t) + 0.25 * math.sin(TAU * fan[1] * t) + 0.1 * math.sin(TAU * fan[2] * t)
        s = 2.5 * room[i] + 0.5 * whoosh[i] * (0.95 + 0.05 * math.sin(7 * phase)) + 0.03 * hum
        bt = t - beep_start
        if 0 <= bt < beep_length:
            envelope = min(1.0, bt / 0.005, (beep_length - bt) / 0.02)
            s += 0.06 * envelope * math.sin(TAU * beep_freq * bt)
        out.append(s)
    return out


def collision_knock(rng):
    """A short wooden thunk: a few quickly damped body modes over a soft noise strike."""
    length = 0.35
    n = seconds(length)
    modes = [(150.0, 1.0, 0.07), (380.0, 0.6, 0.04), (790.0, 0.35, 0.025), (1270.0, 0.2, 0.012)]
    strike = lowpass(1800)(noise(n, rng))
    out = []
    for i in range(n):
        t = i / RATE
        # The pitch sags a little as the knock dies, as struck wood does.
        sag = 1.0 - 0.06 * min(1.0, t / 0.08)
        s = sum(level * math.exp(-t / decay) * math.sin(TAU * f * sag * t) for f, level, decay in modes)
        s += 0.8 * strike[i] * math.exp(-t / 0.006)
        out.append(s * min(1.0, t / 0.0015))
    return fade_ends(out, 0.0, 0.02)


def button_click(rng):
    """A small, dry switch click."""
    length = 0.05
    n = seconds(length)
    tick = noise(n, rng)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.7 * tick[i] * math.exp(-t / 0.0015)
        s += 0.6 * math.exp(-t / 0.006) * math.sin(TAU * 2500 * t) + 0.25 * math.exp(-t / 0.003) * math.sin(TAU * 5200 * t)
        out.append(s * min(1.0, t / 0.0005))
    return fade_ends(out, 0.0, 0.01)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240611)
    write_wav(os.path.join(folder, "success_chime.wav"), success_chime(), 0.7)
    write_wav(os.path.join(folder, "deck_ambience.wav"), deck_ambience(rng), 0.5)
    write_wav(os.path.join(folder, "lab_ambience.wav"), lab_ambience(rng), 0.35)
    write_wav(os.path.join(folder, "collision_knock.wav"), collision_knock(rng), 0.8)
    write_wav(os.path.join(folder, "button_click.wav"), button_click(rng), 0.5)


if __name__ == "__main__":
    main()
