#include "engine/stretch/SpectralEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Vespra::SpectralEnvelope;

namespace
{
// The spectra of the stretcher at 44.1 kHz: 8192-point transforms.
constexpr int fftSize = 8192;
constexpr int numBins = fftSize / 2 + 1;
constexpr double binHz = 44100.0 / fftSize;

struct Partial
{
    double hz, db;
};

/** Power per bin: floorDb everywhere (or silence), each partial in the bin
    nearest its frequency. */
std::vector<float> spectrumOf (const std::vector<Partial>& partials, double floorDb = -1000.0)
{
    std::vector<float> power ((size_t) numBins, (float) std::pow (10.0, floorDb / 10.0));
    for (const auto& partial : partials)
        power[(size_t) std::lround (partial.hz / binHz)] = (float) std::pow (10.0, partial.db / 10.0);
    return power;
}

/** Partials every spacing Hz from first to last, each at levelDb (hz). */
template <typename Level>
std::vector<Partial> series (double first, double last, double spacing, Level&& levelDb)
{
    std::vector<Partial> partials;
    for (double hz = first; hz <= last + 1.0e-9; hz += spacing)
        partials.push_back ({ hz, levelDb (hz) });
    return partials;
}

/** The envelope of a spectrum, read in dB at a frequency. */
struct Envelope
{
    explicit Envelope (const std::vector<float>& power)
    {
        envelope.prepare (numBins, binHz);
        envelope.analyse (power.data());
    }

    double dbAt (double hz) const { return envelope.levelAt (hz / binHz) * 10.0 / std::log (10.0); }

    SpectralEnvelope envelope;
};
} // namespace

TEST (SpectralEnvelope, FollowsThePeaksOfAHarmonicSeriesWithoutSaggingBetweenThem)
{
    // Falling 1 dB per 100 Hz over silence: between the partials the
    // envelope keeps to the line through them, beyond them it holds their level.
    const auto slope = [] (double hz)
    { return -hz / 100.0; };
    const Envelope envelope (spectrumOf (series (200.0, 4000.0, 200.0, slope)));
    for (double hz = 300.0; hz < 4000.0; hz += 200.0)
        EXPECT_NEAR (envelope.dbAt (hz), slope (hz), 1.0) << hz << " Hz";
    EXPECT_NEAR (envelope.dbAt (50.0), slope (200.0), 1.0);
    for (const double above : { 6000.0, 15000.0, 22050.0 })
        EXPECT_NEAR (envelope.dbAt (above), slope (4000.0), 1.0) << above << " Hz";
}

TEST (SpectralEnvelope, BeyondTheOutermostBinsLevelAtHoldsTheEnds)
{
    const Envelope envelope (spectrumOf (series (200.0, 4000.0, 200.0, [] (double hz)
                                                 { return -hz / 100.0; })));
    EXPECT_EQ (envelope.envelope.levelAt (-10.0), envelope.envelope.levelAt (0.0));
    EXPECT_EQ (envelope.envelope.levelAt (1.0e6), envelope.envelope.levelAt (numBins - 1));
}

TEST (SpectralEnvelope, PeaksMoreThan60DbBelowTheLoudestDoNotCount)
{
    // Full-level partials up to 1 kHz and from 3 kHz, quieter ones between:
    // 55 dB down they draw the envelope there; 65 dB down the envelope
    // bridges them at full level.
    for (const double quietDb : { -55.0, -65.0 })
    {
        auto partials = series (200.0, 1000.0, 200.0, [] (double)
                                { return 0.0; });
        for (const auto& quiet : series (1200.0, 2800.0, 200.0, [quietDb] (double)
                                         { return quietDb; }))
            partials.push_back (quiet);
        for (const auto& loud : series (3000.0, 4000.0, 200.0, [] (double)
                                        { return 0.0; }))
            partials.push_back (loud);

        const Envelope envelope (spectrumOf (partials));
        EXPECT_NEAR (envelope.dbAt (2000.0), quietDb > -60.0 ? quietDb : 0.0, 1.0) << quietDb << " dB";
    }
}

TEST (SpectralEnvelope, AnIsolatedPartialOverNoiseTakesTheLevelOfTheNoise)
{
    // 35 dB above flat noise the partial stands alone and the envelope runs
    // through the noise; 25 dB above it counts and lifts the envelope.
    const Envelope isolated (spectrumOf ({ { 1000.0, 0.0 } }, -35.0));
    EXPECT_NEAR (isolated.dbAt (1000.0), -35.0, 1.0);

    const Envelope counted (spectrumOf ({ { 1000.0, 0.0 } }, -25.0));
    EXPECT_GT (counted.dbAt (1000.0), -15.0);
}

TEST (SpectralEnvelope, ALonePartialDrawsAFlatEnvelopeAtItsLevel)
{
    // Nothing else is left over silence, so the partial draws it all.
    const Envelope envelope (spectrumOf ({ { 1000.0, -6.0 } }));
    for (const double hz : { 0.0, 500.0, 1000.0, 5000.0, 22050.0 })
        EXPECT_NEAR (envelope.dbAt (hz), -6.0, 0.01) << hz << " Hz";
}
