/*
 * Scales each bus, removes its DC, soft-clips it and only then fades the pair, so the sample held
 * during a fade-out is one that has already been clipped.
 */
#include "OutputStage.h"

#include <cmath>

namespace Vespra
{
void OutputStage::prepare (double sampleRate)
{
    for (auto& blocker : dcBlockers)
        blocker.prepare (sampleRate);
    fade.prepare (sampleRate);
}

namespace
{
    /** tanh keeps any finite value within +-1; what is not finite is silence. */
    float softClip (float x) noexcept
    {
        const float clipped = std::tanh (x);
        return std::isnan (clipped) ? 0.0f : clipped;
    }
} // namespace

void OutputStage::process (const float* busL, const float* busR, float* outL, float* outR, int n, float trim)
{
    const float gain = 0.05f * trim;

    for (int i = 0; i < n; ++i)
    {
        float left = softClip (dcBlockers[0].processSample (busL[i] * gain));
        float right = softClip (dcBlockers[1].processSample (busR[i] * gain));
        fade.processSample (left, right);
        outL[i] = left;
        outR[i] = right;
    }

    // A NaN stays in previousOut and turns every later frame of the block into NaN, which softClip
    // makes zero, until this clears it.
    for (auto& blocker : dcBlockers)
        blocker.resetIfNotFinite();
}
} // namespace Vespra
