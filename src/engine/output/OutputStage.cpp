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

void OutputStage::process (const float* busL, const float* busR, float* outL, float* outR, int n, float trim)
{
    const float gain = 0.05f * trim;

    for (int i = 0; i < n; ++i)
    {
        float left = std::tanh (dcBlockers[0].processSample (busL[i] * gain));
        float right = std::tanh (dcBlockers[1].processSample (busR[i] * gain));
        fade.processSample (left, right);
        outL[i] = left;
        outR[i] = right;
    }
}
} // namespace Vespra
