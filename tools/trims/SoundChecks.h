#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace VespraTrims
{
/** The output level that a single note may reach. The output stage's tanh
    gives 0.7 for an input of 0.867: up to there it bends a peak by less than
    2 dB, so a note that stays below sounds as designed, unclipped. */
constexpr float kneeLevel = 0.7f;

/** What a render of one held note followed by its release shows. */
struct HeldNoteFigures
{
    bool finite = true; // no NaN or infinity anywhere
    float peak = 0.0f; // largest |sample| of either channel
    float holdRmsDb = -200.0f; // RMS of both channels over the hold
    float holdGrowthDb = 0.0f; // last second of the hold against the loudest earlier second
    float tailDropDb = 0.0f; // first second after the release against the last second of the render
    float tailEndRmsDb = -200.0f; // the render's last second
    double centroidHz = 0.0; // spectral centroid of the hold
};

/** Measures a render in which a note is held for holdSeconds from the start
    and released, with at least two seconds after the release. */
HeldNoteFigures examineHeldNote (const juce::AudioBuffer<float>& audio, double sampleRate, double holdSeconds);

/** The held-note rules every factory patch keeps: finite, audible, within the
    knee, not growing while held and dying away after the release. Returns the
    broken rules as text, empty when all hold. */
juce::String heldNoteProblems (const HeldNoteFigures& figures);
} // namespace VespraTrims
