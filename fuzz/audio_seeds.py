#!/usr/bin/env python3
"""Writes the seed corpora of the sound fuzz targets: small wave and MIDI
files of our own making, one per encoding and structure worth covering.
Run from anywhere; it rewrites fuzz/corpus/audio_wave and audio_midi."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def wave(tag, channels, rate, bits, data, block_align=None, extra=b"", chunks=b""):
    align = block_align if block_align is not None else channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * channels * bits // 8, align, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + (b"\0" if len(fmt) & 1 else b"")
    body += chunks
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm16(values):
    return struct.pack("<%dh" % len(values), *values)


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def ev(delta, *data):
    return vlq(delta) + bytes(data)


def tempo(delta, micros):
    return ev(delta, 0xFF, 0x51, 3, micros >> 16, (micros >> 8) & 0xFF, micros & 0xFF)


def eot(delta=0):
    return ev(delta, 0xFF, 0x2F, 0)


def midi(fmt, division, tracks):
    out = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division)
    for t in tracks:
        out += b"MTrk" + struct.pack(">I", len(t)) + t
    return out


MS_COEF = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]


def ms_adpcm_extra(samples_per_block):
    out = struct.pack("<HHH", 32, samples_per_block, 7)
    for a, b in MS_COEF:
        out += struct.pack("<hh", a, b)
    return out


def wave_seeds():
    ramp = [((i * 997) % 4001) - 2000 for i in range(64)]
    seeds = {
        "pcm8.wav": wave(1, 1, 11025, 8, bytes(range(0, 256, 8))),
        "pcm16_mono.wav": wave(1, 1, 44100, 16, pcm16(ramp)),
        "pcm16_stereo.wav": wave(1, 2, 22050, 16, pcm16(ramp)),
        "pcm24.wav": wave(1, 1, 48000, 24, bytes([0, 0, 0x40, 0, 0, 0xC0, 1, 2, 3])),
        "pcm32.wav": wave(1, 2, 48000, 32, bytes([0, 0, 0, 0x40, 0, 0, 0, 0xC0])),
        "float.wav": wave(3, 1, 44100, 32, struct.pack("<4f", 0.5, -0.5, 1.5, 0.0)),
        "alaw.wav": wave(6, 1, 8000, 8, bytes([0xD5, 0x55, 0xAA, 0x2A])),
        "mulaw.wav": wave(7, 1, 8000, 8, bytes([0xFF, 0x80, 0x00, 0x7F])),
        "ima_adpcm.wav": wave(0x11, 1, 22050, 4, struct.pack("<hBB", 1000, 0, 0) + bytes([0x12, 0x34, 0x56, 0x78]),
                              block_align=8, extra=struct.pack("<HH", 2, 9)),
        "ima_adpcm_stereo.wav": wave(0x11, 2, 22050, 4,
                                     struct.pack("<hBBhBB", 100, 10, 0, -100, 20, 0) + bytes(range(8)),
                                     block_align=16, extra=struct.pack("<HH", 2, 9)),
        "ms_adpcm.wav": wave(2, 1, 22050, 4, bytes([0, 16, 0, 0xD0, 0x07, 0xE8, 0x03, 0x9A]), block_align=8,
                             extra=ms_adpcm_extra(4)),
        "four_channels.wav": wave(1, 4, 44100, 16, pcm16(ramp[:16])),
        "with_fact_and_list.wav": wave(1, 1, 44100, 16, pcm16(ramp[:8]),
                                       chunks=b"fact" + struct.pack("<II", 4, 8) + b"LIST" + struct.pack("<I", 4) + b"INFO"),
        "truncated.wav": wave(1, 1, 44100, 16, pcm16(ramp))[:60],
        "long_data_claim.wav": wave(1, 1, 44100, 16, pcm16(ramp[:4]))[:40] + struct.pack("<I", 0x7FFFFFF0) + pcm16(ramp[:4]),
    }
    return seeds


def midi_seeds():
    note = ev(0, 0xC0, 0) + ev(0, 0x90, 60, 100) + ev(480, 0x80, 60, 0)
    seeds = {
        "format0.mid": midi(0, 480, [tempo(0, 500000) + note + eot()]),
        "format1.mid": midi(1, 96, [tempo(0, 400000) + eot(384),
                                    ev(0, 0x91, 40, 90) + ev(96, 42, 90) + ev(96, 0x81, 40, 0) + ev(0, 42, 0) + eot()]),
        "format2.mid": midi(2, 120, [note + eot(), note + eot()]),
        "controllers.mid": midi(0, 480, [ev(0, 0xB0, 7, 100) + ev(0, 0xB0, 10, 0) + ev(0, 0xE0, 0, 0x40) +
                                        ev(0, 0xD0, 64) + ev(0, 0xA0, 60, 30) + ev(0, 0xB9, 0, 0) + note + eot()]),
        "sysex.mid": midi(0, 480, [ev(0, 0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7) +
                                   ev(0, 0xF0, 10, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7) +
                                   ev(0, 0xF7, 2, 0x01, 0x02) + note + eot()]),
        "meta.mid": midi(0, 480, [ev(0, 0xFF, 0x03, 4, 0x41, 0x42, 0x43, 0x44) + ev(0, 0xFF, 0x58, 4, 4, 2, 24, 8) +
                                  note + ev(0, 0xFF, 0x7F, 0) + eot()]),
        "smpte.mid": midi(0, 0xE250, [note + eot()]),
        "smpte29.mid": midi(0, 0xE304, [note + eot()]),
        "running_status.mid": midi(0, 24, [ev(0, 0x90, 60, 100) + ev(1, 62, 100) + ev(1, 64, 100) + ev(24, 60, 0) +
                                           ev(0, 62, 0) + ev(0, 64, 0) + eot()]),
        "tempo_changes.mid": midi(0, 480, [tempo(0, 1000000) + ev(0, 0x90, 60, 100) + tempo(240, 250000) +
                                           tempo(240, 0xFFFFFF) + ev(10, 0x80, 60, 0) + eot()]),
        "no_end_of_track.mid": midi(0, 480, [note]),
        "zero_length.mid": midi(0, 480, [ev(0, 0x90, 60, 100) + eot()]),
        "truncated.mid": midi(0, 480, [tempo(0, 500000) + note + eot()])[:-7],
        "track_length_too_long.mid": midi(0, 480, [note + eot()])[:18] + struct.pack(">I", 0x7FFFFFFF) + note,
        "extra_header_bytes.mid": b"MThd" + struct.pack(">IHHHH", 8, 0, 1, 480, 0) + b"MTrk" +
                                  struct.pack(">I", len(note + eot())) + note + eot(),
        "unknown_chunk.mid": b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"XFIH" + struct.pack(">I", 3) + b"abc" +
                             b"MTrk" + struct.pack(">I", len(note + eot())) + note + eot(),
    }
    smf = seeds["format0.mid"]
    seeds["rmid.rmi"] = b"RIFF" + struct.pack("<I", 4 + 8 + len(smf)) + b"RMIDdata" + struct.pack("<I", len(smf)) + smf
    return seeds


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name in os.listdir(path):
        os.remove(os.path.join(path, name))
    for name, data in sorted(seeds.items()):
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("audio_wave", wave_seeds())
    write("audio_midi", midi_seeds())
