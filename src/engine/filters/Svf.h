#pragma once

namespace Vespra
{
/** Linear trapezoidal state-variable filter (Simper's form). Coefficients are
    rewritten every slice; only the two integrator states carry over. */
struct Svf
{
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;

    void clear() noexcept { ic1 = ic2 = 0; }
};
} // namespace Vespra
