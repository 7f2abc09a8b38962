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
            within 1e-4 of a unit jump (80 dB down) where the kernel bends
            most, and the table is small enough to stay in cache. */
        constexpr int resolution = 64;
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
            is tabled and the raw one taken away when the table is read.
            Each point holds every order's value and its rise to the next
            point, so that reading a point touches one place. */
        struct Tables
        {
            struct Point
            {
                float value[orders];
                float rise[orders];
            };
            std::array<Point, tableSize> points{};

            Tables()
            {
                constexpr int fine = 16;
                const double step = 1.0 / (resolution * fine);
                const int finePoints = (tableSize - 1) * fine + 1;

                std::vector<double> integral[orders];
                for (auto& running : integral)
                    running.assign ((size_t) finePoints, 0.0);
                double previousKernel = kernel (-halfWidth);
                for (int p = 1; p < finePoints; ++p)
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
                const auto tabled = [&] (int order, int i)
                {
                    const double t = -halfWidth + (double) i / resolution;
                    const double taken = order < tabledFiltered ? 0.0 : raw (order, t);
                    return (float) (gain * integral[order][(size_t) i * fine] - taken);
                };
                for (int i = 0; i < tableSize; ++i)
                    for (int order = 0; order < orders; ++order)
                    {
                        auto& point = points[(size_t) i];
                        point.value[order] = tabled (order, i);
                        point.rise[order] = i + 1 < tableSize ? tabled (order, i + 1) - point.value[order] : 0.0f;
                    }
            }
        };

        const Tables tables;
    } // namespace

    void add (float* out, int first, int last, double at, const double (&jumps)[orders]) noexcept
    {
        // The residuals are 0 from halfWidth on, either side.
        const int from = std::max (first, (int) std::floor (at) - halfWidth + 1);
        const int to = std::min (last, (int) std::ceil (at) + halfWidth);
        if (from >= to)
            return;

        // The points lie whole samples apart, so one fraction between table
        // entries serves them all.
        const double position = (from - at + halfWidth) * resolution;
        const int firstIndex = (int) position;
        const double fraction = position - firstIndex;
        float weights[orders], rising[orders];
        for (int order = 0; order < orders; ++order)
        {
            weights[order] = (float) jumps[order];
            rising[order] = (float) (jumps[order] * fraction);
        }

        for (int i = from; i < to; ++i)
        {
            const auto& point = tables.points[(size_t) (firstIndex + (i - from) * resolution)];
            float sum = 0.0f;
            for (int order = 0; order < orders; ++order)
                sum += weights[order] * point.value[order] + rising[order] * point.rise[order];
            out[i - first] += sum;
        }

        // The step and the ramp, tabled filtered, less their raw signals from
        // the jump on: 1 (a half at the jump itself) and the time since.
        static_assert (tabledFiltered == 2, "the raw signals taken away here");
        for (int i = std::max (from, (int) std::ceil (at)); i < to; ++i)
        {
            const double t = i - at;
            out[i - first] -= (float) (jumps[0] * (t > 0.0 ? 1.0 : 0.5) + jumps[1] * t);
        }
    }
} // namespace StepResiduals
} // namespace Vespra
