#pragma once

#include "SampleData.h"
#include "StretchState.h"

#include <utility>
#include <vector>

namespace Vespra
{
struct Settings;

/** The note-on priming of Keep Length notes, worked out once for every
    voice: what the reading from a start gives and the stretchers' analyses
    of it, for each interval phase of the voices. It depends only on the
    sample, the region (markers and loop mode), the start, the direction and
    the rate, never on a note's pitch, so it is built away from the audio
    thread when one of those changes, handed to the audio thread with the
    sample, and a note whose start matches its key primes from it (bit for
    bit the same as priming in place) without reading, transforming or
    allocating. Holds its sample, so the key's sample cannot be freed and
    another take its address while it lives. */
class SharedPriming : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SharedPriming>;

    /** Everything the priming depends on. */
    struct Key
    {
        const SampleData* sample = nullptr;
        double lo = 0, hi = 0;
        int loop = 0;
        double start = 0;
        int direction = 1;
        double step = 1; // sample frames per output frame
        double rate = 0; // the output rate, which sizes the stretchers

        bool operator== (const Key& other) const noexcept;
    };

    /** The key of a note-on under these settings at this output rate. */
    static Key keyOf (const Settings& settings, const SampleData& sample, double rate) noexcept;

    /** Builds the priming for stretchers at each of the interval phases
        (shares of the interval), prepared for rate. Allocates and runs a
        stretcher: never on the audio thread. */
    static Ptr build (SampleData::Ptr sample, const Settings& settings, double rate, const std::vector<double>& phases);

    /** The analyses for a stretcher at an interval phase, or null. */
    const Stretcher::Analyses* analysesFor (double phase) const noexcept;

    Key key;
    PrimingInput input;

private:
    SampleData::Ptr heldSample;
    std::vector<std::pair<double, Stretcher::Analyses>> phaseAnalyses;
};
} // namespace Vespra
