#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

/** The panel's 33 ms tick, which animates the panel and keeps it in step
    with the processor. The panel hands it each part's work for a tick; a
    tick runs that work in the order it was handed over. Message thread
    only. */
class PanelTimer : private juce::Timer
{
public:
    static constexpr int periodMs = 33;

    PanelTimer() = default;

    /** Adds work to every tick, to run after the work added before it. */
    void onTick (std::function<void()> work);

    /** Starts ticking every 33 ms. */
    void start() { startTimer (periodMs); }

    /** Runs one tick now, as the timer does. */
    void tick();

private:
    void timerCallback() override { tick(); }

    std::vector<std::function<void()>> work;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelTimer)
};
