/*
 * Keeps callbacks in a list that each tick walks front to back.
 */
#include "editor/PanelTimer.h"

void PanelTimer::onTick (std::function<void()> newWork)
{
    work.push_back (std::move (newWork));
}

void PanelTimer::tick()
{
    for (const auto& w : work)
        w();
}
