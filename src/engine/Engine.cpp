#include "Engine.h"

namespace Vespra
{
void Engine::prepare (double sampleRate)
{
    for (int i = 0; i < numVoices; ++i)
        voices[i].prepare (sampleRate, i);
    std::fill (std::begin (steps), std::end (steps), 0);
    levels.fill (0.0f);
}
} // namespace Vespra
