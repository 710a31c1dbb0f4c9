#!/usr/bin/env python3
"""Synthesises the game's stand-in sounds and writes them as WAV files.

    python3 tools/make_sounds.py [CONTENT_DIR]     (default: content)

Every sound is made here from sine waves, noise and simple filters: mono, 16-bit,
22050 frames a second, written to <CONTENT_DIR>/resources/Audio/<Name>.wav. The
AudioClip asset next to each file (<Name>.json) gets the file's path and its length
in seconds; other fields of an existing asset are kept. Each sound draws its noise
from its own random source seeded with its name, and only the standard library is
used, so running the script again writes the same bytes.

Loops (ambience, music, the engine) are made seamless: their last half second is
faded into their first, and the engine's waves fit a whole number of cycles.
"""

import json
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------
# Building blocks. A sound is a list of floats in [-1, 1].


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    """One-pole low-pass; `cutoff` in Hz, a number or a function of the time."""
    out = []
    y = 0.0
    varying = callable(cutoff)
    a = 1.0 - math.exp(-TAU * (cutoff if not varying else 1000.0) / RATE)
    for i, x in enumerate(samples):
        if varying:
            a = 1.0 - math.exp(-TAU * max(cutoff(i / RATE), 1.0) / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def bandpass(samples, low, high):
    return lowpass(highpass(samples, low), high)


def resonator(samples, freq, q):
    """Two-pole resonant band-pass (gives noise a pitch: a ping, a vowel)."""
    w = TAU * freq / RATE
    r = math.exp(-w / (2.0 * q))
    b1, b2 = 2.0 * r * math.cos(w), -r * r
    gain = 1.0 - r
    y1 = y2 = 0.0
    out = []
    for x in samples:
        y = gain * x + b1 * y1 + b2 * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def envelope(samples, attack, decay, shape=1.0):
    """Linear attack over `attack` s, then exponential decay with time constant `decay` s."""
    out = []
    for i, x in enumerate(samples):
        t = i / RATE
        if t < attack:
            g = t / attack
        else:
            g = math.exp(-(t - attack) / decay) ** shape
        out.append(x * g)
    return out


def fade(samples, fade_in, fade_out):
    n = len(samples)
    fi, fo = int(fade_in * RATE), int(fade_out * RATE)
    out = list(samples)
    for i in range(min(fi, n)):
        out[i] *= i / fi
    for i in range(min(fo, n)):
        out[n - 1 - i] *= i / fo
    return out


def tone(seconds, freq, wave_shape="sine", vibrato=0.0, vibrato_rate=5.0, phase=0.0):
    """`freq` in Hz, a number or a function of the time."""
    out = []
    varying = callable(freq)
    for i in range(int(seconds * RATE)):
        t = i / RATE
        f = freq(t) if varying else freq
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vibrato_rate * t)
        phase += f / RATE
        p = phase % 1.0
        if wave_shape == "sine":
            v = math.sin(TAU * p)
        elif wave_shape == "saw":
            v = 2.0 * p - 1.0
        elif wave_shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif wave_shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            raise ValueError(wave_shape)
        out.append(v)
    return out


def mix(*parts):
    """parts: (samples, gain, start seconds) tuples, or bare sample lists."""
    def full(p):
        if not isinstance(p, tuple):
            return (p, 1.0, 0.0)
        return p if len(p) == 3 else (p[0], p[1], 0.0)
    parts = [full(p) for p in parts]
    n = max(int(start * RATE) + len(s) for s, _, start in parts)
    out = [0.0] * n
    for s, g, start in parts:
        o = int(start * RATE)
        for i, x in enumerate(s):
            out[o + i] += g * x
    return out


def multiply(a, b):
    return [x * y for x, y in zip(a, b)]


def normalise(samples, peak):
    top = max((abs(x) for x in samples), default=0.0)
    if top == 0.0:
        return samples
    k = peak / top
    return [x * k for x in samples]


def seamless(samples, overlap=0.5):
    """Folds the last `overlap` seconds into the start, so the sound loops without a click."""
    n = int(overlap * RATE)
    body = list(samples[:-n])
    tail = samples[-n:]
    for i in range(n):
        w = i / n
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def slow_wobble(rng, seconds, rate, depth):
    """A smooth random gain in [1 - depth, 1]: the gusts of the wind."""
    points = [rng.random() for _ in range(int(seconds * rate) + 3)]
    out = []
    for i in range(int(seconds * RATE)):
        x = i / RATE * rate
        k = int(x)
        f = x - k
        f = f * f * (3 - 2 * f)
        v = points[k] * (1 - f) + points[k + 1] * f
        out.append(1.0 - depth + depth * v)
    return out


# ---------------------------------------------------------------------------
# The sounds


def gunshot(rng, body_hz, crack_hz, tail_s, boom):
    """A crack of bright noise, a low boom falling in pitch, and a rolling tail."""
    length = 0.08 + tail_s * 4.0
    crack = envelope(bandpass(noise(rng, 0.25), crack_hz * 0.5, crack_hz), 0.0005, 0.018)
    thump = envelope(tone(0.6, lambda t: body_hz * (1.0 + 2.5 * math.exp(-t / 0.03))), 0.001, 0.09)
    rumble = envelope(lowpass(noise(rng, length), lambda t: 1800.0 * math.exp(-t / (tail_s * 1.5)) + 120.0), 0.002, tail_s)
    echo = envelope(lowpass(noise(rng, length), 500.0), 0.05, tail_s * 1.2)
    return fade(normalise(mix((crack, 1.0), (thump, boom), (rumble, 0.8), (echo, 0.25, 0.12)), 0.95), 0.0, 0.05)


def click_sound(rng, freq, length=0.05, ring=0.008):
    ping = envelope(resonator(noise(rng, length), freq, 12.0), 0.0003, ring)
    tick = envelope(highpass(noise(rng, length), 2500.0), 0.0002, 0.002)
    return mix((ping, 1.0), (tick, 0.6))


def reload_sound(rng):
    # Bolt up, back, forward and down: four metal clicks with a slide between.
    slide = envelope(bandpass(noise(rng, 0.25), 1500.0, 5000.0), 0.08, 0.05)
    parts = [(click_sound(rng, 2300.0, 0.08, 0.012), 1.0, 0.05),
             (click_sound(rng, 1800.0, 0.08, 0.015), 0.9, 0.22),
             (slide, 0.25, 0.25),
             (click_sound(rng, 2600.0, 0.08, 0.01), 1.0, 0.55),
             (click_sound(rng, 1500.0, 0.1, 0.02), 1.0, 0.72)]
    return normalise(mix(*parts, (silence(0.95), 0.0)), 0.8)


def empty_click(rng):
    return normalise(mix(click_sound(rng, 3200.0, 0.12, 0.006), (silence(0.12), 0.0)), 0.7)


def menu_click(rng):
    blip = envelope(tone(0.1, lambda t: 1400.0 - 3000.0 * t), 0.001, 0.02)
    return normalise(mix((blip, 1.0), (click_sound(rng, 4000.0, 0.05, 0.003), 0.3)), 0.6)


def thud(rng):
    body = envelope(tone(0.35, lambda t: 45.0 + 90.0 * math.exp(-t / 0.02)), 0.001, 0.07)
    smack = envelope(lowpass(noise(rng, 0.35), 900.0), 0.0005, 0.025)
    return normalise(mix((body, 1.0), (smack, 0.7)), 0.9)


def footstep(rng, bright):
    crunch = multiply(noise(rng, 0.2), [1.0 if rng.random() < 0.35 else 0.3 for _ in range(int(0.2 * RATE))])
    crunch = envelope(bandpass(crunch, 200.0, bright), 0.004, 0.03)
    heel = envelope(lowpass(noise(rng, 0.2), 220.0), 0.002, 0.02)
    return normalise(mix((crunch, 1.0), (heel, 1.2)), 0.5)


def formant_voice(source, formants):
    """Shapes a buzzing source with resonances: (frequency Hz, Q, gain) triples."""
    return mix(*[(resonator(source, f, q), g) for f, q, g in formants])


def stag_bellow(rng):
    # A deep, rough roar that rises, holds and groans down.
    pitch = lambda t: 95.0 + 55.0 * math.sin(math.pi * min(t / 1.6, 1.0)) ** 0.7
    buzz = mix((tone(1.8, pitch, "saw", vibrato=0.02, vibrato_rate=7.0), 1.0), (noise(rng, 1.8), 0.15))
    voiced = formant_voice(buzz, [(380.0, 5.0, 1.0), (900.0, 6.0, 0.6), (2200.0, 8.0, 0.15)])
    return normalise(fade(voiced, 0.15, 0.45), 0.85)


def boar_grunt(rng):
    grunts = []
    for k, start in enumerate((0.0, 0.22, 0.41)):
        buzz = mix((tone(0.16, 85.0 - 10 * k, "saw"), 1.0), (noise(rng, 0.16), 0.5))
        g = fade(formant_voice(buzz, [(300.0, 4.0, 1.0), (700.0, 5.0, 0.5)]), 0.02, 0.08)
        grunts.append((g, 1.0 - 0.15 * k, start))
    return normalise(mix(*grunts, (silence(0.7), 0.0)), 0.8)


def wolf_howl(rng):
    def pitch(t):
        if t < 0.5:
            return 380.0 + 260.0 * (t / 0.5) ** 0.5
        return 640.0 - 160.0 * ((t - 0.5) / 2.0) ** 1.5
    voice = tone(2.5, pitch, "sine", vibrato=0.012, vibrato_rate=5.5)
    over = tone(2.5, lambda t: 2.0 * pitch(t), "sine", vibrato=0.012, vibrato_rate=5.5)
    breath = lowpass(noise(rng, 2.5), 2000.0)
    return normalise(fade(mix((voice, 1.0), (over, 0.18), (breath, 0.04)), 0.25, 0.8), 0.7)


def roar(rng, base, length):
    growl = multiply(noise(rng, length), [0.6 + 0.4 * math.sin(TAU * 28.0 * i / RATE) for i in range(int(length * RATE))])
    pitch = lambda t: base * (1.0 + 0.5 * math.sin(math.pi * min(t / length, 1.0)))
    buzz = mix((tone(length, pitch, "saw", vibrato=0.03, vibrato_rate=9.0), 0.8), (growl, 0.9))
    voiced = formant_voice(buzz, [(250.0, 3.0, 1.0), (620.0, 4.0, 0.7), (1400.0, 5.0, 0.25)])
    return normalise(fade(voiced, 0.2, 0.7), 0.9)


def duck_quack(rng):
    quacks = []
    for k, start in enumerate((0.0, 0.28)):
        buzz = tone(0.18, lambda t: 330.0 - 150.0 * t, "square")
        q = fade(formant_voice(mix((buzz, 1.0), (noise(rng, 0.18), 0.2)), [(1100.0, 6.0, 1.0), (2400.0, 8.0, 0.6)]), 0.01, 0.06)
        quacks.append((q, 1.0 - 0.2 * k, start))
    return normalise(mix(*quacks, (silence(0.6), 0.0)), 0.7)


def eagle_cry(rng):
    def pitch(t):
        return 2600.0 - 900.0 * t + 250.0 * math.sin(TAU * 14.0 * t)
    cry = tone(0.9, pitch, "triangle")
    rasp = bandpass(noise(rng, 0.9), 2000.0, 4000.0)
    return normalise(fade(mix((cry, 1.0), (rasp, 0.08)), 0.03, 0.4), 0.6)


def rabbit_squeak(rng):
    squeaks = [(fade(tone(0.09, lambda t: 3000.0 + 4000.0 * t, "sine"), 0.01, 0.04), 1.0, s) for s in (0.0, 0.14)]
    return normalise(mix(*squeaks, (silence(0.3), 0.0)), 0.5)


def bird_call(rng, base, chirps, length):
    parts = []
    for k in range(chirps):
        start = k * length / chirps
        up = rng.uniform(0.8, 1.3)
        c = fade(tone(0.07, lambda t, b=base * up: b + 9000.0 * t, "sine"), 0.005, 0.03)
        parts.append((c, rng.uniform(0.6, 1.0), start))
    return normalise(mix(*parts, (silence(length), 0.0)), 0.5)


def wind(rng, seconds, low, high, gusts, whistle=0.0):
    air = bandpass(noise(rng, seconds + 0.5), low, high)
    air = multiply(air, slow_wobble(rng, seconds + 0.5, gusts, 0.7))
    if whistle:
        howl = resonator(noise(rng, seconds + 0.5), 700.0, 30.0)
        air = mix((air, 1.0), (multiply(howl, slow_wobble(rng, seconds + 0.5, gusts * 0.7, 1.0)), whistle))
    return air


def ambience_desert(rng):
    return normalise(seamless(wind(rng, 8.0, 60.0, 700.0, 0.4)), 0.35)


def ambience_forest(rng):
    air = wind(rng, 8.0, 150.0, 1500.0, 0.5)
    birds = [(bird_call(rng, rng.uniform(2500.0, 4200.0), rng.randint(2, 5), 0.6), rng.uniform(0.25, 0.5), rng.uniform(0.2, 7.4))
             for _ in range(6)]
    return normalise(seamless(mix((normalise(air, 1.0), 0.6), *birds)[: int(8.5 * RATE)]), 0.35)


def ambience_snow(rng):
    return normalise(seamless(wind(rng, 8.0, 300.0, 3000.0, 0.6, whistle=0.5)), 0.3)


def ambience_industry(rng):
    hum = mix((tone(8.5, 50.0), 1.0), (tone(8.5, 100.0), 0.5), (tone(8.5, 150.0), 0.3), (tone(8.5, 250.0), 0.1))
    machine = multiply(bandpass(noise(rng, 8.5), 300.0, 1200.0), [0.5 + 0.5 * math.sin(TAU * 2.0 * i / RATE) ** 8 for i in range(int(8.5 * RATE))])
    return normalise(seamless(mix((hum, 0.6), (machine, 0.25), (lowpass(noise(rng, 8.5), 200.0), 0.6))), 0.3)


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def music(rng):
    # Eight bars at 96 beats a minute in A minor: Am F C G, twice; pads, a bass and
    # an arpeggio of eighths, the second time round with a high counter line.
    beat = 60.0 / 96.0
    bars = [(0, [0, 3, 7]), (-4, [0, 4, 7]), (3, [0, 4, 7]), (-2, [0, 4, 7])] * 2  # roots from A
    bar_s = 4 * beat
    parts = []
    for b, (root, chord) in enumerate(bars):
        start = b * bar_s
        for n in chord:
            pad = envelope(tone(bar_s + 0.3, note_hz(root + n - 12), "triangle", vibrato=0.003), 0.25, 2.5)
            parts.append((fade(pad, 0.0, 0.3), 0.16, start))
        bass = envelope(tone(bar_s, note_hz(root - 24), "sine"), 0.01, 0.9)
        parts.append((fade(bass, 0.0, 0.1), 0.5, start))
        arp = [chord[0], chord[1], chord[2], chord[0] + 12]
        for k in range(8):
            n = arp[k % 4] + (12 if k >= 4 else 0)
            pluck = envelope(tone(beat * 0.5 + 0.2, note_hz(root + n), "square"), 0.003, 0.12)
            parts.append((lowpass(pluck, 2500.0), 0.07, start + k * beat * 0.5))
        if b >= 4:
            lead = envelope(tone(bar_s, note_hz(root + chord[2] + 12), "sine", vibrato=0.006), 0.05, 1.2)
            parts.append((fade(lead, 0.0, 0.2), 0.12, start))
    song = mix(*parts)
    loop_s = len(bars) * bar_s
    # The tail that rings past the last bar is folded into the first.
    n = int(loop_s * RATE)
    out = song[:n]
    for i, x in enumerate(song[n:]):
        out[i] += x
    return normalise(out, 0.6)


def vehicle_engine(rng):
    # An idling two-stroke: a firing pulse at 30 Hz through an exhaust resonance;
    # 2 s hold exactly 60 cycles, so the loop is seamless. Pitch changes with speed.
    seconds = 2.0
    n = int(seconds * RATE)
    pulses = [math.exp(-((i / RATE * 30.0) % 1.0) * 9.0) for i in range(n)]
    jitter = lowpass(noise(rng, seconds), 80.0)
    body = multiply(pulses, [1.0 + 3.0 * j for j in jitter])
    exhaust = mix((resonator(body, 120.0, 3.0), 1.0), (resonator(body, 340.0, 4.0), 0.4), (tone(seconds, 30.0, "saw"), 0.15))
    out = highpass(exhaust, 25.0)
    # Match the start to the end so there is no step at the loop.
    return normalise(seamless(out + out[: int(0.1 * RATE)], 0.1), 0.6)


def timer_beep(rng):
    beep = fade(tone(0.15, 1760.0, "square"), 0.005, 0.03)
    return normalise(mix((lowpass(beep, 4000.0), 1.0), (silence(1.0), 0.0)), 0.5)


# Name: (maker, arguments). Guns are named after the rack's weapons.
SOUNDS = {
    "Guns/Scout": (gunshot, (70.0, 6000.0, 0.22, 0.8)),
    "Guns/Marksman": (gunshot, (60.0, 5000.0, 0.3, 1.0)),
    "Guns/Longshot": (gunshot, (45.0, 3500.0, 0.45, 1.3)),
    "Guns/Rifle": (gunshot, (65.0, 5500.0, 0.28, 0.9)),
    "Guns/Sniper": (gunshot, (40.0, 3000.0, 0.5, 1.4)),
    "Guns/Carbine": (gunshot, (85.0, 7000.0, 0.18, 0.7)),
    "Guns/Reload": (reload_sound, ()),
    "Guns/Empty": (empty_click, ()),
    "Click": (menu_click, ()),
    "Hit": (thud, ()),
    "Footstep1": (footstep, (2500.0,)),
    "Footstep2": (footstep, (3200.0,)),
    "Footstep3": (footstep, (2000.0,)),
    "Footstep4": (footstep, (2800.0,)),
    "Animals/Stag": (stag_bellow, ()),
    "Animals/Boar": (boar_grunt, ()),
    "Animals/Wolf": (wolf_howl, ()),
    "Animals/Lion": (roar, (75.0, 1.8)),
    "Animals/Tiger": (roar, (95.0, 1.5)),
    "Animals/Duck": (duck_quack, ()),
    "Animals/Eagle": (eagle_cry, ()),
    "Animals/Rabbit": (rabbit_squeak, ()),
    "Bird1": (bird_call, (3200.0, 3, 1.0)),
    "Bird2": (bird_call, (2600.0, 5, 1.2)),
    "Bird3": (bird_call, (3900.0, 2, 0.8)),
    "Ambience/Desert": (ambience_desert, ()),
    "Ambience/Forest": (ambience_forest, ()),
    "Ambience/Snow": (ambience_snow, ()),
    "Ambience/Industry": (ambience_industry, ()),
    "Music": (music, ()),
    "Ride": (vehicle_engine, ()),
    "Timer": (timer_beep, ()),
}


def write_wav(path, samples):
    frames = bytearray()
    for x in samples:
        frames += struct.pack("<h", int(round(max(-1.0, min(1.0, x)) * 32767.0)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def write_clip(path, file, length):
    data = {"asset": "AudioClip", "fields": {}}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    fields = data.setdefault("fields", {})
    fields["length"] = length
    fields["file"] = file
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, indent=1, ensure_ascii=False) + "\n")


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else "content"
    audio = os.path.join(content, "resources", "Audio")
    total = 0
    for name, (maker, args) in SOUNDS.items():
        samples = maker(random.Random("hunt sound " + name), *args)
        wav = os.path.join(audio, name + ".wav")
        write_wav(wav, samples)
        write_clip(os.path.join(audio, name + ".json"), "resources/Audio/" + name + ".wav", round(len(samples) / RATE, 3))
        total += os.path.getsize(wav)
    print("make_sounds: %d sounds, %.1f MB in %s" % (len(SOUNDS), total / 1e6, audio))


if __name__ == "__main__":
    main()
