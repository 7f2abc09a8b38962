#pragma once

#include "editor/SkyPainter.h"

#include <atomic>
#include <optional>

/** Paints the sky on a worker thread, so that a resize never waits for the
    thousands of shapes of a new build. One build at a time: the message
    thread starts builds and collects them; the worker hands a finished image
    over through an atomic flag and leaves it alone until it is collected. */
class SkyBuilder
{
public:
    struct Sky
    {
        juce::Image image;
        float scale = 0.0f; // pixels per panel unit
    };

    SkyBuilder() = default;
    ~SkyBuilder(); // waits for a build in progress

    /** Starts a build at that scale unless one is running or waiting to be
        collected; returns whether it started. Message thread. */
    bool start (std::vector<Space::Nebula> nebulae, float scale);

    /** A build has been started and not yet collected. Message thread. */
    bool isBusy() const noexcept { return busy; }

    /** The finished sky, once; nothing while a build runs or none was
        started. Message thread. */
    std::optional<Sky> collect();

private:
    Sky built; // written by the worker until ready is set
    std::atomic<bool> ready{ false };
    bool busy = false; // message thread only
    juce::ThreadPool pool{ 1 }; // last: destroyed (and joined) first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkyBuilder)
};
