"""Timbre features of a rendered phrase and the distance between two of them.

A render becomes four descriptions of what a listener hears:
- shape: the mean over the sounding frames of the first twelve mel-frequency
  cepstral coefficients (the spectral envelope on 40 mel bands, its level
  taken out), in dB;
- motion: their spread over the same frames, in dB (how much the colour moves:
  decays, sweeps, vibrato, sequenced notes, choruses);
- brightness: the mean spectral centroid, in octaves;
- envelope: the level of the phrase's first, held note at fixed moments from
  its attack through its release, in dB below its peak.

The distance compares each description in a unit that a listener hears as one
clear step and adds the four as a Euclidean norm, so that a distance of 1 is
one such step in one respect."""

import numpy as np

RATE = 48000
FRAME = 2048
HOP = 480  # 10 ms
BANDS = 40
LOWEST_HZ, HIGHEST_HZ = 30.0, 16000.0
COEFFICIENTS = 12
SOUNDING_DB = -40.0  # frames this far below the loudest one count as silent
FLOOR_DB = -60.0  # the envelope's floor below its peak
SPECTRUM_FLOOR_DB = -80.0  # the mel bands' floor below the loudest band

# The first note is held for HELD_SECONDS from 0 and then released; its level
# is read at these moments (ms), denser where attacks and releases differ.
HELD_SECONDS = 1.5
ENVELOPE_MS = (5, 10, 20, 40, 80, 160, 320, 640, 1280, 1550, 1600, 1700, 1900, 2300)
ENVELOPE_SECONDS = 2.5

# One clear step of each description (see the module's comment).
UNITS = {"shape": 3.0, "motion": 1.5, "brightness": 0.25, "envelope": 6.0}


def _mel(hz):
    return 2595.0 * np.log10(1.0 + hz / 700.0)


def _hz(mel):
    return 700.0 * (10.0 ** (mel / 2595.0) - 1.0)


def _mel_filters():
    bins = np.fft.rfftfreq(FRAME, 1.0 / RATE)
    edges = _hz(np.linspace(_mel(LOWEST_HZ), _mel(HIGHEST_HZ), BANDS + 2))
    low, centre, high = edges[:-2, None], edges[1:-1, None], edges[2:, None]
    rising = (bins - low) / (centre - low)
    falling = (high - bins) / (high - centre)
    return np.clip(np.minimum(rising, falling), 0.0, None)


def _dct():
    """Orthonormal DCT-II, so that cepstral distances equal spectral ones."""
    k = np.arange(BANDS)
    basis = np.sqrt(2.0 / BANDS) * np.cos(np.pi * np.outer(k, k + 0.5) / BANDS)
    basis[0] /= np.sqrt(2.0)
    return basis


MEL_FILTERS = _mel_filters()
DCT = _dct()
BIN_HZ = np.fft.rfftfreq(FRAME, 1.0 / RATE)


def _power_frames(signal):
    count = 1 + (len(signal) - FRAME) // HOP
    index = np.arange(FRAME)[None, :] + HOP * np.arange(count)[:, None]
    return np.abs(np.fft.rfft(signal[index] * np.hanning(FRAME), axis=1)) ** 2


def _held_note_envelope(signal):
    frames = signal[: int(ENVELOPE_SECONDS * RATE) // HOP * HOP].reshape(-1, HOP)
    level = 10.0 * np.log10(np.mean(frames**2, axis=1) + 1e-20)
    level = np.maximum(level - level.max(), FLOOR_DB)
    return np.array([level[min(ms * RATE // 1000 // HOP, len(level) - 1)] for ms in ENVELOPE_MS])


def features(signal):
    """The four descriptions of a mono render at RATE that starts with the held note."""
    power = _power_frames(signal)
    energy = power.sum(axis=1)
    sounding = power[energy > energy.max() * 10.0 ** (SOUNDING_DB / 10.0)]
    bands = sounding @ MEL_FILTERS.T
    decibels = 10.0 * np.log10(bands + bands.max() * 10.0 ** (SPECTRUM_FLOOR_DB / 10.0))
    cepstrum = (decibels @ DCT.T)[:, 1 : COEFFICIENTS + 1]
    centroid = np.log2((sounding @ BIN_HZ) / sounding.sum(axis=1))
    return {
        "shape": cepstrum.mean(axis=0),
        "motion": cepstrum.std(axis=0),
        "brightness": np.array([centroid.mean()]),
        "envelope": _held_note_envelope(signal),
    }


def differences(a, b):
    """How far apart two renders are in each description, in its own unit
    (dB across the mel bands, octaves, dB across the envelope's moments)."""
    per_band = np.sqrt(BANDS)
    return {
        "shape": np.linalg.norm(a["shape"] - b["shape"]) / per_band,
        "motion": np.linalg.norm(a["motion"] - b["motion"]) / per_band,
        "brightness": float(abs(a["brightness"] - b["brightness"])[0]),
        "envelope": float(np.sqrt(np.mean((a["envelope"] - b["envelope"]) ** 2))),
    }


def distance(a, b):
    return float(np.sqrt(sum((value / UNITS[key]) ** 2 for key, value in differences(a, b).items())))
