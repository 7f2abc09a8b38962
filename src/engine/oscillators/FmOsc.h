#pragma once

#include "../Settings.h"
#include "../sampler/SamplerPart.h"

namespace Vespra
{
/** Osc 2: three sine operators in a chain, Mod 2 into Mod 1 into the Carrier,
    with the modulators set by one of seven types A-G, key-tracked or at a
    fixed pitch, swept by Env 2. The sample may stand in for one operator. */
class FmOsc
{
public:
    enum Operator
    {
        carrier = 0,
        mod1 = 1,
        mod2 = 2
    };
    enum SampleRoute
    {
        routeOff = 0,
        routeCarrier = 1,
        routeMod1 = 2,
        routeMod2 = 3
    };
    static constexpr int typeA = 0;

    double phase[3]{}; // cycles, 0..1, indexed by Operator
    double inc[3]{}; // cycles per sample, set once per slice

    void reset() noexcept;

    /** Once per slice: pitch is the note's pitch plus the sequencer offset
        (octaves), env2Out Env 2's output (0..10) at the slice's start. */
    void setUp (const Settings& settings, float pitch, float env2Out, double sampleRate) noexcept;

    /** One sample before the envelope. frame is this sample's sampler frame;
        the Carrier route asks sampler for its value. */
    float next (const Settings& settings, const SampleFrame& frame, SamplerPart& sampler) noexcept;

private:
    float depth = 0; // FM Depth / 10
    int route = routeOff; // the FM Sample route while a usable sample is loaded
    bool hearModulators = false; // type A with Key: the modulators sound beside the carrier
};
} // namespace Vespra
