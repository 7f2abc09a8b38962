#include "OutputChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    // Indices of the chain's parameters in the parameter table.
    namespace ChainParam
    {
        constexpr int cho1Rate = 97; // then sweep, tone, feedback, type, mix
        constexpr int cho2Rate = 103; // Chorus 2's six in the same order
        constexpr int echoLRepeat = 109;
        constexpr int echoLAmount = 110;
        constexpr int echoLTime = 111;
        constexpr int echoRRepeat = 112;
        constexpr int echoRAmount = 113;
        constexpr int echoRTime = 114;
        constexpr int echoWidth = 115;
        constexpr int echoOn = 116;
        constexpr int volume = 117;

        // Offsets from a chorus's Rate.
        constexpr int sweep = 1, tone = 2, feedback = 3, type = 4, mix = 5;
    } // namespace ChainParam

    int roundedIndex (float value)
    {
        return (int) std::lround (value);
    }

    Chorus::Settings readChorus (const std::atomic<float>* const* params, int rateIndex)
    {
        const auto value = [params, rateIndex] (int offset)
        { return params[rateIndex + offset]->load(); };

        Chorus::Settings settings;
        settings.rate = value (0);
        settings.sweep = value (ChainParam::sweep);
        settings.tone = value (ChainParam::tone);
        settings.feedback = value (ChainParam::feedback);
        settings.type = std::clamp (roundedIndex (value (ChainParam::type)), 0, 2);
        settings.mix = value (ChainParam::mix);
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
    using namespace ChainParam;
    const auto value = [params] (int index)
    { return params[index]->load(); };

    OutputParams p;
    p.chorus1 = readChorus (params, cho1Rate);
    p.chorus2 = readChorus (params, cho2Rate);

    // The knob moves in twelfths (half away from zero) and spans 0..0.5.
    p.volumeGain = std::round (value (volume) * 12.0f) / 12.0f / 10.0f;

    p.echo.timeL = roundedIndex (value (echoLTime));
    p.echo.timeR = roundedIndex (value (echoRTime));
    p.echo.repeatL = value (echoLRepeat);
    p.echo.repeatR = value (echoRRepeat);
    p.echo.amountL = value (echoLAmount);
    p.echo.amountR = value (echoRAmount);
    p.echo.width = value (echoWidth);
    p.echo.on = roundedIndex (value (echoOn)) > 0;
    return p;
}

bool OutputChain::takeReset()
{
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

    juce::FloatVectorOperations::multiply (busL, p.volumeGain, n);
    juce::FloatVectorOperations::multiply (busR, p.volumeGain, n);

    echo.process (busL, busR, n, p.echo, tempo);
    stage.process (busL, busR, outL, outR, n, trim);
}
} // namespace Vespra
