/*
 * Turns the raw parameter values into one block's settings and runs the two buses through the
 * effects. readParams takes the snapshot that process then applies: each bus passes its own chorus
 * and the volume gain in place, the echo works on both together, and the stage writes the outputs.
 * Between blocks, takeReset asks the stage whether its fade has reached silence and, if so, clears
 * the effects held here.
 */
#include "OutputChain.h"

#include "../../ParamIndex.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    namespace P = ParamIndex;

    int roundedIndex (float value)
    {
        // Rounding matters for a choice held as 1.9999: it gives 2, where the cast alone would
        // give 1.
        return (int) std::lround (value);
    }

    // The offsets count from rateIndex, so one reader serves both choruses as long as their
    // parameters keep the same order.
    Chorus::Settings readChorus (const std::atomic<float>* const* params, int rateIndex)
    {
        const auto value = [params, rateIndex] (int offset)
        { return params[rateIndex + offset]->load(); };

        Chorus::Settings settings;
        settings.rate = value (P::Chorus::rate);
        settings.sweep = value (P::Chorus::sweep);
        settings.tone = value (P::Chorus::tone);
        settings.feedback = value (P::Chorus::feedback);
        settings.type = std::clamp (roundedIndex (value (P::Chorus::type)), 0, 2);
        settings.mix = value (P::Chorus::mix);
        return settings;
    }
} // namespace

void OutputChain::prepare (double sampleRate)
{
    chorus1.prepare (sampleRate);
    chorus2.prepare (sampleRate);
    echo.prepare (sampleRate);
    stage.prepare (sampleRate);
}

OutputParams OutputChain::readParams (const std::atomic<float>* const* params)
{
    const auto value = [params] (int index)
    { return params[index]->load(); };

    OutputParams p;
    p.chorus1 = readChorus (params, P::cho1Rate);
    p.chorus2 = readChorus (params, P::cho2Rate);

    // The knob moves in twelfths (half away from zero) and spans 0..0.5.
    p.volumeGain = std::round (value (P::volume) * 12.0f) / 12.0f / 10.0f;

    p.echo.timeL = roundedIndex (value (P::echoLTime));
    p.echo.timeR = roundedIndex (value (P::echoRTime));
    p.echo.repeatL = value (P::echoLRepeat);
    p.echo.repeatR = value (P::echoRRepeat);
    p.echo.amountL = value (P::echoLAmount);
    p.echo.amountR = value (P::echoRAmount);
    p.echo.width = value (P::echoWidth);
    // Any value from 0.5 up rounds to at least 1 and counts as on.
    p.echo.on = roundedIndex (value (P::echoOn)) > 0;
    return p;
}

bool OutputChain::takeReset()
{
    // Asking clears the pending flag, so a caller that ignores a true result gets no second one
    // for this fade.
    if (!stage.takeReset())
        return false;

    chorus1.reset();
    chorus2.reset();
    echo.reset();
    return true;
}

void OutputChain::requestFade()
{
    stage.requestFade();
}

void OutputChain::process (float* busL, float* busR, float* outL, float* outR, int n, const OutputParams& p, double tempo, float trim)
{
    chorus1.process (busL, n, p.chorus1);
    chorus2.process (busR, n, p.chorus2);

    // The volume scales what enters the echo, not what comes out of it.
    juce::FloatVectorOperations::multiply (busL, p.volumeGain, n);
    juce::FloatVectorOperations::multiply (busR, p.volumeGain, n);

    echo.process (busL, busR, n, p.echo, tempo);
    stage.process (busL, busR, outL, outR, n, trim);
}
} // namespace Vespra
