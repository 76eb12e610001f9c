#!/usr/bin/python3
"""Independent check of the saved calibration images: sizes, magics, field offsets and the
self-calibration default table. Usage: check_cali_images.py auto.bin factory.bin"""
import struct
import sys


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def main():
    auto = open(sys.argv[1], 'rb').read()
    fact = open(sys.argv[2], 'rb').read()
    assert len(auto) == 2064, len(auto)
    assert len(fact) == 22132, len(fact)
    head, cal_temp = struct.unpack_from('<If', auto, 0)
    (tail,) = struct.unpack_from('<I', auto, 2060)
    assert head == 0x12345678 and tail == 0x87654321, (hex(head), hex(tail))
    assert cal_temp == 50.0, cal_temp
    for ch in range(4):
        base = 8 + ch * 504
        ac0, dc0, gain = struct.unpack_from('<3f', auto, base + 5 * 36)
        assert ac0 == 31968.0 and dc0 == 31968.0, (ch, ac0, dc0)
        assert gain == f32(0.304106), (ch, gain)
        ac0, dc0, gain = struct.unpack_from('<3f', auto, base + 0 * 36)
        assert (ac0, dc0, gain) == (31900.0, 31900.0, f32(0.007145)), (ch, ac0, dc0, gain)
        post_trg = struct.unpack_from('<6f', auto, base + 5 * 36 + 12)
        assert post_trg == (0.0,) * 6, post_trg
    trig = struct.unpack_from('<9f', auto, 2024)
    assert trig == (0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0), trig

    head, put, ct = struct.unpack_from('<Iff', fact, 0)
    (tail,) = struct.unpack_from('<I', fact, 22128)
    assert head == 0x12345679 and tail == 0x97654321, (hex(head), hex(tail))
    assert put == -100.0 and ct == 50.0, (put, ct)
    for ch in range(4):
        for block in range(2):
            b = 16 + ch * 5528 + block * 2764
            assert struct.unpack_from('<2h', fact, b + 1080) == (32, 32)
    # The test stores marker values before saving: channel 1, scale 7, core 2 single gain
    # word and channel 3, scale 5, sport_offset element 3.
    b1 = 16 + 1 * 5528
    assert struct.unpack_from('<h', fact, b1 + 240 + 7 * 8 + 2 * 2)[0] == 0x1234
    b3 = 16 + 3 * 5528
    assert struct.unpack_from('<h', fact, b3 + 1084 + 5 * 32 + 3 * 2)[0] == -77
    print('ok')


if __name__ == '__main__':
    main()
