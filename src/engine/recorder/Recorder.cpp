#include "Recorder.h"

namespace Vespra
{
void Recorder::capture (Source, const float*, const float*, int) noexcept
{
}

void Recorder::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    buffer.setSize (2, (int) (60.0 * newSampleRate));
    written.exchange (0);
    state.exchange (Idle);
}
} // namespace Vespra
