#include "Recorder.h"

namespace Vespra
{
namespace
{
    float peakOf (const float* samples, int numSamples) noexcept
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
        return juce::jmax (-range.getStart(), range.getEnd());
    }
} // namespace

void Recorder::capture (Source from, const float* left, const float* right, int numSamples) noexcept
{
    // The state is read before the source: the editor stores the source before
    // the state when it starts a take, so a take seen here comes with its own
    // source, never the previous one.
    const int current = state.load();
    if (current != Armed && current != Recording)
        return;

    if ((int) from != source.load())
        return;

    if (current == Armed && !beginOnSound (left, right, numSamples))
        return;

    append (left, right, numSamples);
}

bool Recorder::beginOnSound (const float* left, const float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return false;

    const auto peak = juce::jmax (peakOf (left, numSamples), peakOf (right, numSamples));
    if (peak < startThreshold)
        return false;

    // A cancel may land between the state read and here; only one side wins.
    int expected = Armed;
    return state.compare_exchange_strong (expected, Recording);
}

void Recorder::append (const float* left, const float* right, int numSamples) noexcept
{
    const int w = written.load();
    const int space = capacity() - w;
    const int fitting = juce::jmin (numSamples, space);
    int total = w;

    // Frames first, then the count: an editor that sees the count sees the frames.
    if (fitting > 0)
    {
        buffer.copyFrom (0, w, left, fitting);
        buffer.copyFrom (1, w, right, fitting);
        total += fitting;
        written.exchange (total);
    }

    // Done last, so an editor that sees it sees the whole take.
    if (space < numSamples || stopRequest.load() || total >= capacity())
    {
        stopRequest.exchange (false);
        state.exchange (Done);
    }
}

void Recorder::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    buffer.setSize (2, (int) (60.0 * newSampleRate));
    written.exchange (0);
    state.exchange (Idle);
}

bool Recorder::start (Source from, bool waitForSound) noexcept
{
    // Only the message thread leaves Idle and Done, so this test cannot race.
    const int current = state.load();
    if (current == Armed || current == Recording)
        return false;

    // Every field before the state: capture() reads the state first.
    stopRequest.exchange (false);
    written.exchange (0);
    source.exchange ((int) from);
    state.exchange (waitForSound ? Armed : Recording);
    return true;
}

bool Recorder::cancel() noexcept
{
    int expected = Armed;
    return state.compare_exchange_strong (expected, Idle);
}
} // namespace Vespra
