#include "StepResiduals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Vespra
{
namespace StepResiduals
{
    namespace
    {
        /** Table points per sample; linear interpolation between them is
            within about 1e-6 of a unit jump. */
        constexpr int resolution = 256;
        constexpr int tableSize = 2 * halfWidth * resolution + 1;

        /** The kernel's cutoff in cycles per sample, and the Kaiser window's
            shape: together they put the stopband (90 dB down) at the Nyquist
            frequency, so that nothing above it is left to fold. */
        constexpr double cutoff = 0.44;
        constexpr double kaiserBeta = 8.6;

        constexpr double pi = 3.141592653589793;

        double besselI0 (double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 50; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        }

        double kernel (double t)
        {
            const double x = t / halfWidth;
            if (std::abs (x) >= 1.0)
                return 0.0;
            const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * t) / (pi * t);
            return sinc * besselI0 (kaiserBeta * std::sqrt (1.0 - x * x)) / besselI0 (kaiserBeta);
        }

        using Table = std::array<float, tableSize>;

        /** The orders whose filtered signal is tabled rather than the residual. */
        constexpr int tabledFiltered = 2;

        /** The raw step, ramp, parabola ...: t^order / order! from t = 0 on. */
        double raw (int order, double t)
        {
            if (t < 0.0)
                return 0.0;
            if (order == 0)
                return t > 0.0 ? 1.0 : 0.5;
            double value = 1.0;
            for (int k = 1; k <= order; ++k)
                value *= t / k;
            return value;
        }

        /** Residuals of the filtered step, ramp, parabola and so on (integrals
            1, 2, 3 ... of the kernel less the raw signals), from running
            integrals on a grid finer than the table's. The step's and the
            ramp's residuals break or bend at the jump itself, where
            interpolation would not hold: for them the smooth filtered signal
            is tabled and the raw one taken away when the table is read. */
        struct Tables
        {
            std::array<Table, orders> values;

            Tables()
            {
                constexpr int fine = 16;
                const double step = 1.0 / (resolution * fine);
                const int points = (tableSize - 1) * fine + 1;

                std::vector<double> integral[orders];
                for (auto& running : integral)
                    running.assign ((size_t) points, 0.0);
                double previousKernel = kernel (-halfWidth);
                for (int p = 1; p < points; ++p)
                {
                    const double k = kernel (-halfWidth + p * step);
                    integral[0][(size_t) p] = integral[0][(size_t) p - 1] + 0.5 * (k + previousKernel) * step;
                    for (int order = 1; order < orders; ++order)
                        integral[order][(size_t) p] = integral[order][(size_t) p - 1]
                                                      + 0.5 * (integral[order - 1][(size_t) p] + integral[order - 1][(size_t) p - 1]) * step;
                    previousKernel = k;
                }

                // Scaled so that the filtered step ends at exactly 1.
                const double gain = 1.0 / integral[0].back();
                for (int order = 0; order < orders; ++order)
                    for (int i = 0; i < tableSize; ++i)
                    {
                        const double t = -halfWidth + (double) i / resolution;
                        const double taken = order < tabledFiltered ? 0.0 : raw (order, t);
                        values[(size_t) order][(size_t) i] = (float) (gain * integral[order][(size_t) i * fine] - taken);
                    }
            }
        };

        const Tables tables;
    } // namespace

    void add (float* out, int first, int last, double at, const double (&jumps)[orders]) noexcept
    {
        const int from = std::max (first, (int) std::floor (at) - halfWidth + 1);
        const int to = std::min (last, (int) std::floor (at) + halfWidth + 1);
        for (int i = from; i < to; ++i)
        {
            const double t = i - at;
            const double position = (t + halfWidth) * resolution;
            const int index = std::clamp ((int) position, 0, tableSize - 2);
            const double fraction = position - index;
            double sum = 0.0;
            for (int order = 0; order < orders; ++order)
            {
                const Table& v = tables.values[(size_t) order];
                const double value = v[(size_t) index] + fraction * (v[(size_t) index + 1] - v[(size_t) index]);
                sum += jumps[order] * (order < tabledFiltered ? value - raw (order, t) : value);
            }
            out[i - first] += (float) sum;
        }
    }
} // namespace StepResiduals
} // namespace Vespra
