#pragma once

#include "../effects/Chorus.h"
#include "../effects/Echo.h"
#include "OutputStage.h"

#include <atomic>

namespace Vespra
{
/** The chain's parameters, read from their atomics once per block. */
struct OutputParams
{
    Chorus::Settings chorus1, chorus2;
    float volumeGain = 0.0f; // the Volume knob in twelfths, 0..0.5
    Echo::Settings echo;
};

/** From the two buses to the two output channels: Chorus 1 on bus L, Chorus 2
    on bus R, the volume, the tempo-synced echo and the output stage (level
    trim, DC blocker, soft clip and the fade across program changes).
    Audio thread only, apart from prepare. */
class OutputChain
{
public:
    /** Sizes and clears everything for a rate (never while audio runs). */
    void prepare (double sampleRate);

    /** Reads the chain's parameters from the processor's raw parameter values
        (indexed as the parameter table, display units). */
    static OutputParams readParams (const std::atomic<float>* const* params);

    /** Start of a block: when the fade has reached silence, empties both
        choruses and both echo lines and returns true: the engine must be
        silenced too. */
    bool takeReset();

    /** Start of a block, after takeReset: a raised fade request starts the
        fade-out. */
    void requestFade();

    /** Processes n frames of the buses in place and writes the two outputs.
        tempo is in beats per minute, trim the program's level trim. */
    void process (float* busL, float* busR, float* outL, float* outR, int n, const OutputParams& p, double tempo, float trim);

private:
    Chorus chorus1, chorus2;
    Echo echo;
    OutputStage stage;
};
} // namespace Vespra
