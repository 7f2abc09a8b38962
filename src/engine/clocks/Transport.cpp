/*
 * Builds a block's transport from defaults, replacing them only once the play head, its position
 * and both numbers have passed their checks, so each early return leaves the clocks free-running
 * at defaultTempo.
 */
#include "Transport.h"

#include <cmath>

namespace Vespra
{
namespace
{
    bool isFiniteOrAbsent (const juce::Optional<double>& value)
    {
        return !value.hasValue() || std::isfinite (*value);
    }
} // namespace

Transport Transport::read (juce::AudioPlayHead* playHead, double defaultTempo)
{
    Transport transport;
    transport.tempo = defaultTempo;
    if (playHead == nullptr)
        return transport;

    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return transport;

    const auto bpm = position->getBpm();
    const auto ppq = position->getPpqPosition();
    // A host that sends NaN or infinity is trusted with nothing.
    if (!isFiniteOrAbsent (bpm) || !isFiniteOrAbsent (ppq))
        return transport;

    if (bpm.hasValue())
        transport.tempo = juce::jlimit (minTempo, maxTempo, *bpm);
    // A stopped host still sets the tempo, but its position is ignored and the clocks run free.
    if (ppq.hasValue() && position->getIsPlaying())
    {
        transport.followsHost = true;
        transport.ppq = *ppq;
    }
    return transport;
}
} // namespace Vespra
