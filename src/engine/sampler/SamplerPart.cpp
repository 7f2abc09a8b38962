#include "SamplerPart.h"

namespace Vespra
{
void SamplerPart::noteOn (const Settings&, const SamplerVoice&) noexcept
{
    hasSample = false;
    keepLength = false;
}

void SamplerPart::startSlice (const Settings&, const SamplerVoice&, int) noexcept
{
}

SampleFrame SamplerPart::nextFrame (const Settings&, int) noexcept
{
    return {};
}

float SamplerPart::carrierValue (const Settings&, float, float, double) noexcept
{
    return 0.0f;
}
} // namespace Vespra
