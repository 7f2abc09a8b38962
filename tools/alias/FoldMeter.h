#pragma once

#include <vector>

namespace VespraAlias
{
/** Power spectra of held notes, taken through a four-term Blackman-Harris
    window (sidelobes 92 dB down) and scaled so that equal sines give equal
    peaks whatever the sample rate. Two renders of one note analysed over the
    same stretch of time have bins of the same width in Hz. */
struct Spectrum
{
    std::vector<double> power; // bins 0 .. half the window
    double binHz = 0.0;

    Spectrum (const float* samples, int length, double sampleRate);

    /** The bins below limitHz. */
    int binsBelow (double limitHz) const;
};

/** Energy off the harmonics of fundamentalHz, relative to all the energy
    below limitHz, in dB (-150 for none measurable): what folds back into a
    harmonic sound. */
double offHarmonicDb (const Spectrum& spectrum, double fundamentalHz, double limitHz);

/** Energy of a render at least 10 dB above a band-limited reference of the
    same note (one that folds nothing into the band below limitHz) relative
    to the render's energy there, in dB (-150 for none measurable): what folds
    back into a sound whose partials are not harmonics of the note. Levels
    nearer than 10 dB to the reference's count as the same partial. */
double foldedAgainstReferenceDb (const Spectrum& render, const Spectrum& reference, double limitHz);
} // namespace VespraAlias
