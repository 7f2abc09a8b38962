#pragma once

namespace Vespra
{
struct Settings;

/** The stretch of the sample between the Start and End markers, in frames,
    with its loop mode, and the rule that keeps a moving read position in it.
    Which marker is which does not matter: the region runs from the lower to
    the higher, and only Sample Reverse sets the direction. Rebuilt from the
    settings at every use, so the markers act on sounding notes. */
struct SampleRegion
{
    enum Loop
    {
        loopOff = 0,
        loopForward = 1,
        loopPingPong = 2
    };

    double lo = 0, hi = 0;
    double length = 1; // hi - lo, at least 1
    int loop = loopOff;

    /** The region of a sample of numFrames (at least 1) under the settings'
        markers and loop mode; a region narrower than two frames is widened
        to two, or to the last frame. */
    static SampleRegion of (const Settings& settings, int numFrames) noexcept;

    /** Where a note starts reading a sample of numFrames: the lower marker
        forward, the upper one with Sample Reverse; and its direction. */
    static double startOf (const Settings& settings, int numFrames) noexcept;
    static int directionOf (const Settings& settings) noexcept;

    /** Applies the loop mode to a position that has just moved by direction
        times its step: wraps it by whole region lengths, or reflects it and
        turns the direction. Returns false when it has passed an end with
        Loop Off. The ends themselves are inside. */
    bool keepInside (double& position, int& direction) const noexcept;
};
} // namespace Vespra
