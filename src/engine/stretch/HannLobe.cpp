#include "HannLobe.h"

#include "PhaseMath.h"

namespace Vespra
{
namespace
{
    /** The sum of cos (2 pi bins j / fftSize) for j from -half to half. */
    double symmetricSum (double bins, int half, int fftSize)
    {
        const double x = PhaseMath::pi * bins / fftSize;
        const double below = std::sin (x);
        return std::abs (below) < 1.0e-12 ? 2.0 * half + 1.0 : std::sin (x * (2 * half + 1)) / below;
    }
} // namespace

void HannLobe::prepare (int blockSize, int fftSize)
{
    // The window 0.5 - 0.5 cos (2 pi n / blockSize) centred on n = blockSize / 2
    // is 0.5 + 0.25 e^(2 pi i j / blockSize) + 0.25 e^(-2 pi i j / blockSize)
    // at j = n - centre, symmetric for |j| < centre and 0 at the one sample
    // beyond: three shifted sums of cosines.
    const int half = blockSize / 2 - 1;
    const double binsPerCycle = (double) fftSize / blockSize;
    const auto steps = (size_t) (reach * stepsPerBin) + 2;
    table.resize (steps);
    for (size_t step = 0; step < steps; ++step)
    {
        const double bins = (double) step / stepsPerBin;
        table[step] = (float) (0.5 * symmetricSum (bins, half, fftSize)
                               + 0.25 * symmetricSum (bins - binsPerCycle, half, fftSize)
                               + 0.25 * symmetricSum (bins + binsPerCycle, half, fftSize));
    }
    lastStep = (float) (steps - 1);
}
} // namespace Vespra
