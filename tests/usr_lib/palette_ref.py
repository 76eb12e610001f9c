# Recomputes the waveform intensity palette with numpy and prints it, one entry per line,
# for the intensities and modes given on the command line: "<intensity> <grade 0|1>".
import sys
import numpy as np

MULT = [0x010100, 0x000101, 0x000100, 0x010001]


def hue_to_rgb(p, q, t):
    if t < 0:
        t += 1
    if t > 1:
        t -= 1
    if 6 * t < 1:
        return p + (q - p) * 6 * t
    if 2 * t < 1:
        return q
    if 3 * t < 2:
        return p + (q - p) * (2.0 / 3.0 - t) * 6
    return p


def hsl(hue, sat, light, factor):
    h, s, l = hue / 255.0, sat / 255.0, light / 255.0
    q = l * (1 + s) if l < 0.5 else l + s - l * s
    p = 2 * l - q
    out = 0
    for t in (h + 1.0 / 3.0, h, h - 1.0 / 3.0):
        v = int(hue_to_rgb(p, q, t) * 255) & 0xFF
        out = (out << 8) | (int(v * factor) & 0xFF)
    return out


def table(intensity, grade):
    t = np.zeros((4, 256), dtype=np.uint64)
    if grade:
        c = 80.0 / 255 + 175.0 / 255 * np.cbrt(intensity / 100.0)
        for i in range(1, 256):
            tt = ((255 - i) / 256.0) ** 3
            t[0, i] = hsl(tt * 256 * 170 / 255, 255, 127.5, c)
        for ch in range(1, 4):
            t[ch] = t[0]
    else:
        f = intensity * 150 // 100 + 40
        e = np.log(f / 255.0) / np.log((200 - f) / 255.0)
        k = 1 - (100 - intensity) / 1000.0
        i = np.arange(1, 256)
        v = (175 * np.power(i / 255.0 * k, e) + 80).astype(np.int64) & 0xFF
        base = np.zeros(256, dtype=np.uint64)
        base[1:] = v
        for ch in range(4):
            t[ch] = base * MULT[ch]
    return t


for arg in sys.argv[1:]:
    it, g = arg.split(",")
    for v in table(int(it), g == "1").flatten():
        print(int(v))
