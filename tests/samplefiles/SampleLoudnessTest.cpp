/*
 * Checks the gain that gainOf() gives a buffer against values worked out by hand. Small builders
 * make the signals, and one table feeds them through a single loop. In the plain cases a square's
 * RMS equals its level, so the expected gain is 1 / sqrt 2 divided by that level; the other rows
 * pin the limits, the choice of windows and the handling of unusual input.
 */
#include "SampleFiles.h"
#include "SoundFileFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VespraTest;

namespace
{
namespace SampleFiles = Vespra::SampleFiles;

// The click's window has a mean energy of 0.25 / 50 = 0.005. Spread over the loudest 100 of 200
// windows, that is an RMS near 0.0071, which alone would ask for a gain of about 100. The expected
// 4 lets the 0.5 peak rise to 2.0 and no further.
juce::AudioBuffer<float> clickInNearSilence()
{
    juce::AudioBuffer<float> buffer (1, 10000);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0e-5f, 10000);
    buffer.setSample (0, 5000, 0.5f);
    return buffer;
}

// With 0.5 on the left and silence on the right, the mean energy is (0.25 + 0) / 2 = 0.125, an RMS
// of 0.354 and so a gain of 2.
juce::AudioBuffer<float> leftOnly (float level)
{
    juce::AudioBuffer<float> buffer (2, 200);
    buffer.clear();
    buffer.copyFrom (0, 0, squareWindows ({ level }, 50, 200), 0, 0, 200);
    return buffer;
}

juce::AudioBuffer<float> withNonFinite (float value)
{
    auto buffer = squareWindows ({ 0.5f }, 50, 200);
    for (int i = 0; i < 200; i += 7)
        buffer.setSample (0, i, value);
    return buffer;
}

// The same square with zeros where withNonFinite() puts NaN or infinity.
juce::AudioBuffer<float> withZeros()
{
    return withNonFinite (0.0f);
}

// At 1000 Hz a window is 50 frames.
TEST (SampleFiles, GainBringsTheLoudestHalfToMinusThreeDecibels)
{
    const struct
    {
        const char* name;
        juce::AudioBuffer<float> signal;
        // Half of three windows rounds down to one, so the loudest alone counts. With 120 frames
        // the last window has 20 frames, and its energy is divided by 20, not 50: level 0.5 still
        // gives 1.414.
        float expected;
    } cases[] = {
        { "fullScaleSquare", squareWindows ({ 1.0f }, 50, 1000), 0.70710677f },
        { "clickLimitedByPeak", clickInNearSilence(), 4.0f },
        { "veryQuietCapped", squareWindows ({ 1.0e-4f }, 50, 1000), 63.095745f },
        { "loudFloored", squareWindows ({ 100.0f }, 50, 1000), 0.01f },
        { "silence", squareWindows ({ 0.0f }, 50, 1000), 1.0f },
        { "belowTheSilenceThreshold", squareWindows ({ 5.0e-7f }, 50, 1000), 1.0f },
        { "noFrames", juce::AudioBuffer<float> (1, 0), 1.0f },
        { "shorterThanAWindow", squareWindows ({ 0.5f }, 50, 30), 1.4142135f },
        { "threeWindowsTakeTheLoudest", squareWindows ({ 0.5f, 0.1f, 0.1f }, 50, 150), 1.4142135f },
        { "fourWindowsTakeTheLoudestTwo", squareWindows ({ 0.5f, 0.3f, 0.1f, 0.1f }, 50, 200), 0.70710677f / std::sqrt ((0.25f + 0.09f) / 2.0f) },
        { "shortLastWindowOverItsOwnFrames", squareWindows ({ 0.1f, 0.1f, 0.5f }, 50, 120), 1.4142135f },
        { "energyAveragedOverChannels", leftOnly (0.5f), 2.0f },
        { "nanCountsAsSilence", withNonFinite (std::numeric_limits<float>::quiet_NaN()), gainOf (withZeros()) },
        { "infinityCountsAsSilence", withNonFinite (std::numeric_limits<float>::infinity()), gainOf (withZeros()) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The tolerance scales with the expected gain, so 0.01 and 63 are held to the same
        // relative precision.
        EXPECT_NEAR (gainOf (c.signal), c.expected, c.expected * 1.0e-5f);
    }
}
} // namespace
