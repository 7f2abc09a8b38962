#pragma once

#include "DcBlocker.h"
#include "Fade.h"

namespace Vespra
{
/** The last stage before the output channels: level trim, a 5 Hz DC blocker
    and a tanh soft clip per channel, then the program-change fade over both.
    Audio thread only, apart from prepare. */
class OutputStage
{
public:
    /** Sets the rate and gives the blockers and the fade their start values. */
    void prepare (double sampleRate);

    /** See Fade::request. */
    void requestFade() { fade.request(); }

    /** See Fade::takeReset. */
    bool takeReset() { return fade.takeReset(); }

    /** Writes n frames of the two buses, scaled by 0.05 x trim, to the
        outputs: always finite and within +-1 (a frame that is not finite is
        written as silence, and a blocker left holding one is cleared). */
    void process (const float* busL, const float* busR, float* outL, float* outR, int n, float trim);

private:
    DcBlocker dcBlockers[2];
    Fade fade;
};
} // namespace Vespra
