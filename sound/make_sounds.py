#!/usr/bin/env python3
"""Writes the event sounds play.wav, stop.wav, record.wav and beep.wav here.

Short tones, 22050 Hz mono 16-bit PCM, faded in and out so that they do not click.
Run it again after changing a tone: python3 sound/make_sounds.py
"""
import math
import os
import struct
import wave

RATE = 22050


def tone(parts):
    """parts: (frequency in Hz, seconds) in order; frequency 0 is silence."""
    frames = bytearray()
    fade = RATE // 200  # 5 ms
    for freq, seconds in parts:
        n = int(RATE * seconds)
        for i in range(n):
            gain = 0.45 * min(1.0, i / fade, (n - i) / fade)
            v = gain * math.sin(2 * math.pi * freq * i / RATE) if freq else 0.0
            frames += struct.pack("<h", int(round(v * 32767)))
    return bytes(frames)


SOUNDS = {
    # rising two notes: playback starts
    "play.wav": [(660, 0.09), (0, 0.02), (990, 0.12)],
    # falling two notes: playback or recording stops
    "stop.wav": [(990, 0.09), (0, 0.02), (660, 0.12)],
    # three short equal notes: recording starts
    "record.wav": [(880, 0.06), (0, 0.03), (880, 0.06), (0, 0.03), (880, 0.06)],
    # one plain note: SOUND without a name
    "beep.wav": [(1000, 0.15)],
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, parts in SOUNDS.items():
        with wave.open(os.path.join(here, name), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(tone(parts))


if __name__ == "__main__":
    main()
