#pragma once

namespace Vespra
{
/** The longest slice that a voice renders at once: control values change once
    per slice, the per-sample work runs over a whole slice at a time. */
constexpr int maxSliceFrames = 32;

/** One value per frame of a slice, kept on the stack or in the unit, so that
    the per-sample loops over it vectorise. */
using SliceBuffer = float[maxSliceFrames];
} // namespace Vespra
