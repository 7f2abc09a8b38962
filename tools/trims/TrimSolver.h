#pragma once

#include <functional>

namespace VespraTrims
{
/** The trim, to three decimals, at which a patch's loudness meets the target.
    The output stage's tanh makes loudness grow more slowly than the trim as a
    sound nears it, so the trim is found by secant steps on log trim: each
    step measures, and the last two measurements give the next guess.
    loudnessAt measures the patch at a trim, in LUFS. */
struct TrimResult
{
    float trim = 1.0f;
    double loudness = 0.0; // LUFS at that trim
    int renders = 0;
};

TrimResult solveTrim (const std::function<double (float)>& loudnessAt, double targetLufs, float firstGuess);

/** A trim as the trims table holds it: three decimals, at least 0.001. */
float roundedTrim (double trim);
} // namespace VespraTrims
