#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace Vespra::PhaseMath
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2.0 * pi;

/** The angle brought into -pi .. pi, in single precision and in a form that
    vectorises: whole cycles are rounded away through an integer, so the
    angle must stay within 1e9 cycles. */
inline float wrap (float phase)
{
    const float cycles = phase * (float) (1.0 / twoPi);
    const auto nearest = (float) (int) (cycles + (cycles < 0.0f ? -0.5f : 0.5f));
    return phase - (float) twoPi * nearest;
}

/** Argument of (x, y) within 1e-7 rad, for the spectral loops where atan2
    costs too much: a polynomial for the first octant (fitted to atan on 0..1
    at Chebyshev nodes), mirrored into place. The octant of a spectral bin's
    phase is anyone's guess, so the mirrors are weights of 0 or 1 rather than
    branches, and a loop of them vectorises. */
template <typename Real>
inline Real angleOf (Real x, Real y)
{
    const Real across = std::abs (x), up = std::abs (y);
    // 0 / tiny is 0 when both parts are 0.
    const Real ratio = std::min (across, up) / std::max (std::max (across, up), std::numeric_limits<Real>::min());
    const Real t = ratio * ratio;
    const Real octant = ratio * (Real (0.9999998978) + t * (Real (-0.3333195972) + t * (Real (0.1996923539) + t * (Real (-0.1401658504) + t * (Real (0.09906096896) + t * (Real (-0.05936710079) + t * (Real (0.02416618952) + t * Real (-0.004668773307))))))));
    const Real steep = up > across ? Real (1) : Real (0);
    const Real quadrant = octant + steep * (Real (0.5 * pi) - Real (2) * octant);
    const Real back = x < Real (0) ? Real (1) : Real (0);
    const Real half = quadrant + back * (Real (pi) - Real (2) * quadrant);
    return (y < Real (0) ? Real (-1) : Real (1)) * half;
}

inline float angleOf (std::complex<float> z) { return angleOf (z.real(), z.imag()); }

/** e^(i angle) within 1e-10 for any angle a double holds to that precision:
    whole quarter cycles taken out, then polynomials on +-pi/4 (fitted at
    Chebyshev nodes), brought into the quarter by selections. */
inline std::complex<double> unitPhasor (double angle)
{
    const double quarters = std::floor (angle / (0.5 * pi) + 0.5);
    const double x = angle - quarters * (0.5 * pi);
    const double u = x * x;
    const double sine = x * (0.999999999996 + u * (-0.166666666316 + u * (0.00833332878419 + u * (-0.000198392026622 + u * 2.71734934225e-06))));
    const double cosine = 0.999999999953 + u * (-0.499999996151 + u * (0.0416666167158 + u * (-0.00138866186027 + u * 2.43798801451e-05)));
    // Quarters 0, 1, 2 and 3 give (cosine, sine), (-sine, cosine),
    // (-cosine, -sine) and (sine, -cosine).
    const auto quarter = (long long) quarters & 3;
    const double re = (quarter & 1) != 0 ? sine : cosine;
    const double im = (quarter & 1) != 0 ? cosine : sine;
    return { ((quarter + 1) & 2) != 0 ? -re : re, (quarter & 2) != 0 ? -im : im };
}
} // namespace Vespra::PhaseMath
