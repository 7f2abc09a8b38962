/*
 * Works out the start of Keep Length notes ahead of time, once for each interval phase. The build
 * stores a key of everything the result depends on, then records every phase's analyses beside one
 * shared input. A note can use them when its own key equals the stored one and its phase is found.
 */
#include "SharedPriming.h"

#include "../Settings.h"

namespace Vespra
{
bool SharedPriming::Key::operator== (const Key& other) const noexcept
{
    // The sample is compared by address and the doubles exactly, so the slightest marker move
    // makes another key.
    return sample == other.sample && lo == other.lo && hi == other.hi && loop == other.loop && start == other.start
           && direction == other.direction && step == other.step && rate == other.rate;
}

SharedPriming::Key SharedPriming::keyOf (const Settings& settings, const SampleData& sample, double rate) noexcept
{
    const auto source = NaturalSource::of (settings, sample, rate);
    const int numFrames = sample.buffer.getNumSamples();
    return { &sample, source.region.lo, source.region.hi, source.region.loop, SampleRegion::startOf (settings, numFrames), SampleRegion::directionOf (settings), source.step, rate };
}

SharedPriming::Ptr SharedPriming::build (SampleData::Ptr sample, const Settings& settings, double rate, const std::vector<double>& phases)
{
    Ptr priming (new SharedPriming());
    priming->heldSample = sample;
    priming->key = keyOf (settings, *sample, rate);
    const auto source = NaturalSource::of (settings, *sample, rate);
    for (const double phase : phases)
    {
        StretchState scratch;
        // The phase has to be set before prepare.
        scratch.setIntervalPhase (phase);
        scratch.prepare (rate);
        priming->phaseAnalyses.emplace_back (phase, Stretcher::Analyses());
        scratch.recordPriming (source, priming->key.start, priming->key.direction, priming->input, priming->phaseAnalyses.back().second);
    }
    return priming;
}

const Stretcher::Analyses* SharedPriming::analysesFor (double phase) const noexcept
{
    // Only an exactly equal phase matches: 0.1 + 0.2 would not find a stored 0.3.
    for (const auto& [share, analyses] : phaseAnalyses)
        if (share == phase)
            return &analyses;
    return nullptr;
}
} // namespace Vespra
