/*
 * Passes one sky at a time from a pool thread to the message thread, with busy guarding the start
 * and ready the hand-over.
 */
#include "editor/SkyBuilder.h"

namespace
{
constexpr int joinTimeoutMs = 10000;
} // namespace

SkyBuilder::~SkyBuilder()
{
    pool.removeAllJobs (false, joinTimeoutMs);
}

bool SkyBuilder::start (std::vector<Space::Nebula> nebulae, float scale)
{
    if (busy)
        return false;

    busy = true;
    pool.addJob ([this, nebulae = std::move (nebulae), scale]
                 {
                     built = { Space::paintSky (nebulae, scale), scale };
                     // Stored last: whoever reads true here also sees the finished built.
                     ready.store (true); });
    return true;
}

std::optional<SkyBuilder::Sky> SkyBuilder::collect()
{
    if (!ready.load())
        return std::nullopt;

    auto sky = std::move (built);
    built = {};
    ready.store (false);
    busy = false;
    return sky;
}
