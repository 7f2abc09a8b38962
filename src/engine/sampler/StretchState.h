#pragma once

namespace Vespra
{
/** A voice's time-stretcher for the sampler's Keep Length mode, with its
    buffers and read state. Configured and sized in prepare so that the audio
    thread never allocates for it. */
class StretchState
{
public:
    /** Configures the stretcher for a rate and sizes every buffer. Runs where
        prepareToPlay runs, never beside the audio thread. */
    void prepare (double sampleRate);
};
} // namespace Vespra
